// Saving records through TActiveRecord against inserting the same rows
// through one raw prepared INSERT, on an embedded Firebird database made in
// a temporary folder; a commit every 1000 rows, as an import does.
//
//   build/bench/ActiveRecord_bench [--max-scan | --outside-import] [N ...]
//                                                      (default: 100000 200000)
//
// For each N it prints both rates, their ratio, and for the record path the
// time of each N against the first. The records are saved inside an import
// scope (DovKeys::TImportacao), as the import runner saves them: their keys
// are read once and counted. --outside-import saves them without one, so
// NextId reads the highest key for every row (through the key's index,
// from the highest key seen before); --max-scan gives the record its keys by
// reading the table's whole maximum for every row (SELECT MAX over the
// table), to show what that costs.

#include "foundation/DovActiveRecord.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Twelve columns of the kinds an ERP row has: the key, texts, a flag,
// integers, money, a floating quantity, dates and a time stamp.
const char* const TableDdl =
    "CREATE TABLE %s ("
    " IdMarca     INTEGER NOT NULL,"
    " Descricao   VARCHAR(60) NOT NULL,"
    " Referencia  VARCHAR(20),"
    " Fabricante  VARCHAR(40),"
    " Ativo       CHAR(1),"
    " IdGrupo     INTEGER,"
    " Estoque     INTEGER,"
    " Preco       NUMERIC(15,4),"
    " Peso        DOUBLE PRECISION,"
    " Cadastro    DATE,"
    " Alteracao   TIMESTAMP,"
    " Usuario     VARCHAR(20),"
    " CONSTRAINT %s_PK PRIMARY KEY (IdMarca))";

struct TSourceRow {
    std::string Descricao, Referencia, Fabricante;
    bool Ativo;
    int IdGrupo, Estoque;
    Currency Preco;
    double Peso;
    TDateTime Cadastro, Alteracao;
};

std::vector<TSourceRow> sourceRows(int n) {
    std::vector<TSourceRow> rows;
    rows.reserve(size_t(n));
    TDateTime base = SysUtils::EncodeDate(2020, 1, 1);
    for (int i = 0; i < n; ++i) {
        TSourceRow r;
        r.Descricao = "MARCA DE TESTE Nº " + std::to_string(i) + " – AÇÃO";
        r.Referencia = "REF-" + std::to_string(i * 7);
        r.Fabricante = i % 3 ? "FABRICANTE " + std::to_string(i % 97) : "";
        r.Ativo = i % 5 != 0;
        r.IdGrupo = i % 11;
        r.Estoque = i % 1000;
        r.Preco = Currency::FromScaled(int64_t(i) * 1234 + 5);
        r.Peso = 0.25 * (i % 40);
        r.Cadastro = TDateTime(base + i % 1500);
        r.Alteracao = TDateTime(base + i % 1500 + 0.5);
        rows.push_back(std::move(r));
    }
    return rows;
}

bool MaxScan = false;
bool OutsideImport = false;

// The key read as the maximum of the whole table every time.
int fullMaxId(TActiveRecord& record, const std::string& table) {
    TSQLQuery& q = record.Query();
    q.Close();
    q.SQL().SetText(record.MaxIdQuery(table, "IdMarca", 0));
    if (!OpenDataSet(q)) {
        return 1;
    }
    return SysUtils::StrToIntDef(q.FieldByName("Id").AsString(), 0) + 1;
}

// The representative record: defaults in Initialize, validation, the key
// as the highest plus one, every column through the builder.
class TMarcaBench : public TActiveRecord {
    DOV_ACTIVE_RECORD(TMarcaBench, TActiveRecord)
public:
    static std::string Table;
    static std::string GetTableName() { return Table; }
    void Initialize() override {
        Usuario = "IMPORTACAO";
        Ativo = true;
    }
    bool Validate() override {
        ErrorList().Clear();
        if (Descricao.empty()) {
            ErrorList().Add("Descrição não informada !!!");
        }
        return ErrorList().Count() == 0;
    }
    bool Save() override {
        if (!Validate()) {
            throw EValidationError(ErrorList());
        }
        if (State == rsInserting) {
            IdMarca = MaxScan ? fullMaxId(*this, Table) : NextId(Table, "IdMarca", 0);
            Builder().Start(qkInsert, Table);
            Builder().AddField("IdMarca", IdMarca);
        } else {
            Builder().Start(qkUpdate, Table);
            Builder().AddWhere("IdMarca", IdMarca);
        }
        TQueryBuilder& b = Builder();
        b.AddField("Descricao", Descricao);
        b.AddField("Referencia", Referencia);
        b.AddField("Fabricante", Fabricante);
        b.AddField("Ativo", Ativo);
        b.AddField("IdGrupo", IdGrupo);
        b.AddField("Estoque", Estoque);
        b.AddField("Preco", Preco);
        b.AddField("Peso", Peso);
        b.AddField("Cadastro", Cadastro);
        b.AddField("Alteracao", Alteracao);
        b.AddField("Usuario", Usuario);
        b.Execute();
        return true;
    }
    TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({"IdMarca", IdMarca}); }

    int IdMarca = 0;
    std::string Descricao, Referencia, Fabricante, Usuario;
    bool Ativo = false;
    int IdGrupo = 0, Estoque = 0;
    Currency Preco;
    double Peso = 0;
    TDateTime Cadastro, Alteracao;
};
std::string TMarcaBench::Table;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string ddl(const std::string& table) {
    return SysUtils::Format(TableDdl, {table, table});
}

// The two paths run in turns of 1000 rows, each turn one transaction, so
// that both meet the same load of the machine and the same growth of the
// database; each path's time is the sum of its turns.
struct TTimes {
    double Record = 0;
    double Raw = 0;
};

class TRawInsert {
public:
    TRawInsert(TSQLConnection& connection, const std::string& table) : FQuery(&connection) {
        FQuery.SetParamCheck(false);
        FQuery.SQL().SetText("INSERT INTO " + table +
                             " (IdMarca, Descricao, Referencia, Fabricante, Ativo, IdGrupo, Estoque, Preco, Peso,"
                             " Cadastro, Alteracao, Usuario) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 12; ++i) {
            FQuery.Params().CreateParam();
        }
    }
    void Insert(const TSourceRow& s) {
        TParams& p = FQuery.Params();
        p[0].SetAsInteger(++FId);
        p[1].SetAsString(s.Descricao);
        p[2].SetAsString(s.Referencia);
        if (s.Fabricante.empty()) {
            p[3].Clear();
        } else {
            p[3].SetAsString(s.Fabricante);
        }
        p[4].SetAsString(s.Ativo ? "S" : "N");
        p[5].SetAsInteger(s.IdGrupo);
        p[6].SetAsInteger(s.Estoque);
        p[7].SetAsCurrency(s.Preco);
        p[8].SetAsFloat(s.Peso);
        p[9].SetAsDate(s.Cadastro);
        p[10].SetAsDateTime(s.Alteracao);
        p[11].SetAsString("IMPORTACAO");
        FQuery.ExecSQL();
    }

private:
    TSQLQuery FQuery;
    int FId = 0;
};

void saveRecord(const TSourceRow& s) {
    auto r = TMarcaBench::Create();
    r->Descricao = s.Descricao;
    r->Referencia = s.Referencia;
    r->Fabricante = s.Fabricante;
    r->Ativo = s.Ativo;
    r->IdGrupo = s.IdGrupo;
    r->Estoque = s.Estoque;
    r->Preco = s.Preco;
    r->Peso = s.Peso;
    r->Cadastro = s.Cadastro;
    r->Alteracao = s.Alteracao;
    r->Save();
}

TTimes run(TSQLConnection& connection, const std::vector<TSourceRow>& rows, const std::string& recordTable,
           const std::string& rawTable) {
    TMarcaBench::Table = recordTable;
    TRawInsert raw(connection, rawTable);
    std::unique_ptr<DovKeys::TImportacao> import;
    if (!OutsideImport) {
        import = std::make_unique<DovKeys::TImportacao>(connection);
    }
    TTimes times;
    constexpr size_t Turn = 1000;
    for (size_t begin = 0; begin < rows.size(); begin += Turn) {
        size_t end = std::min(rows.size(), begin + Turn);
        auto start = std::chrono::steady_clock::now();
        connection.StartTransaction();
        for (size_t i = begin; i < end; ++i) {
            saveRecord(rows[i]);
        }
        connection.Commit();
        times.Record += seconds(start);

        start = std::chrono::steady_clock::now();
        connection.StartTransaction();
        for (size_t i = begin; i < end; ++i) {
            raw.Insert(rows[i]);
        }
        connection.Commit();
        times.Raw += seconds(start);
    }
    return times;
}

int countRows(TSQLConnection& connection, const std::string& table) {
    TSQLQuery q(&connection);
    q.SQL().SetText("SELECT COUNT(*) FROM " + table);
    q.Open();
    return q.Fields(0).AsInteger();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--max-scan") {
            MaxScan = true;
        } else if (std::string(argv[i]) == "--outside-import") {
            OutsideImport = true;
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty()) {
        sizes = {100000, 200000};
    }
    auto dir = std::filesystem::temp_directory_path() / ("veredor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "bench.fdb").string();

    double firstRecordTime = 0;
    int firstN = 0;
    {
        TSQLConnection connection;
        connection.Params().SetValue("DataBase", path);
        connection.Params().SetValue("User_Name", "SYSDBA");
        connection.CreateDatabase("WIN1252");
        TThreadConnectionPool pool(&connection);
        ConnectionPool = &pool;
        CurrentConnection = &connection;

        std::printf("%10s %14s %14s %8s %14s\n", "rows", "record rows/s", "raw rows/s", "ratio", "record time");
        for (size_t k = 0; k < sizes.size(); ++k) {
            int n = sizes[k];
            std::vector<TSourceRow> rows = sourceRows(n);
            std::string recordTable = "TBenchRecord" + std::to_string(k);
            std::string rawTable = "TBenchRaw" + std::to_string(k);
            connection.ExecuteDirect(ddl(recordTable));
            connection.ExecuteDirect(ddl(rawTable));
            uint64_t prepares = connection.PrepareCount();
            TTimes t = run(connection, rows, recordTable, rawTable);
            uint64_t statements = connection.PrepareCount() - prepares;
            double record = t.Record, raw = t.Raw;
            if (countRows(connection, recordTable) != n || countRows(connection, rawTable) != n) {
                std::fprintf(stderr, "row counts differ from %d\n", n);
                return 1;
            }
            if (k == 0) {
                firstRecordTime = record;
                firstN = n;
            }
            std::printf("%10d %14.0f %14.0f %8.2f %12.2f s", n, n / record, n / raw, (n / record) / (n / raw), record);
            if (k > 0) {
                std::printf("  (%.2f x the time of %d)", record / firstRecordTime, firstN);
            }
            std::printf("  [%llu statements prepared]\n", (unsigned long long)statements);
            std::fflush(stdout);
        }
        ConnectionPool = nullptr;
        CurrentConnection = nullptr;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
