#pragma once
// What the tests of the SQL Server drivers share. No SQL Server engine runs
// here, so the driver's ODBC connection is answered by a stand-in: each
// statement the driver sends is looked up among the answers the test
// declares (its text as the driver must send it, blanks aside) and answers
// the result that statement gives on SQL Server, typed as FreeTDS reports
// the column's SQL Server type. A statement with no answer fails naming
// itself, so a driver's SQL that drifts from the system's fails its test.
//
//     OrigemTSQL::Responde({{"SELECT Codigo, Nome FROM dbo.Cliente",
//                            {{"Codigo", "int"}, {"Nome", "varchar(60)"}},
//                            {{"1", "Café"}, {"2", OrigemTSQL::Nulo}}}});
//
// Values are written as the server would print them: decimal point,
// "yyyy-mm-dd hh:nn:ss" dates, 1/0 for bits; Nulo is NULL. The answers and
// the log of what was sent are process-wide; Responde replaces both.
//
// The check of the source at "Conectar" (a table read for no row) is
// answered with no row for the first table of each declared statement.
//
// The connection itself is tried through FreeTDS for real: SemStandIn puts
// the stand-in aside, and PortaFechada gives a loopback port nobody
// listens on.

#include "converter/engine/UVerificacaoOrigem.h"
#include "platform/SourceBackend.h"
#include "platform/SourceConnection.h"
#include "platform/SourceOdbc.h"

#include <sqlext.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace OrigemTSQL {

using TCelula = std::optional<std::string>;
inline const TCelula Nulo = std::nullopt;

struct TColuna {
    std::string Nome;
    std::string Tipo;  // as SQL Server names it: "int", "varchar(60)", "money", "decimal(18,6)"...
};

struct TResposta {
    std::string SQL;
    std::vector<TColuna> Colunas;  // none: a statement that returns no rows
    std::vector<std::vector<TCelula>> Linhas = {};
    // The parameters' texts the statement must come with (as the servers
    // read them); empty: any.
    std::vector<std::string> Parametros = {};
};

// One statement the driver sent, with its parameters' texts.
struct TEnvio {
    std::string SQL;
    std::vector<std::string> Parametros;
};

// The statement's text with every run of blanks made one blank, none at the
// ends: the drivers build their SQL over several lines.
inline std::string Normaliza(std::string_view sql) {
    std::string saida;
    bool branco = false;
    for (char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            branco = !saida.empty();
            continue;
        }
        if (branco) saida += ' ';
        branco = false;
        saida += c;
    }
    return saida;
}

// The field a column of the SQL Server type gives through FreeTDS: the
// ODBC type, size and decimals the driver reports, read as the ODBC source
// reads them.
inline TFieldDef Campo(const TColuna& coluna) {
    std::string tipo;
    for (char c : coluna.Tipo) {
        if (!std::isspace(static_cast<unsigned char>(c))) tipo += char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string nome = tipo.substr(0, tipo.find('('));
    int a = 0;
    int b = 0;
    bool max = false;
    if (size_t abre = tipo.find('('); abre != std::string::npos) {
        std::string dentro = tipo.substr(abre + 1, tipo.find(')') - abre - 1);
        max = dentro == "max";
        if (!max) {
            a = std::stoi(dentro);
            if (size_t virgula = dentro.find(','); virgula != std::string::npos) b = std::stoi(dentro.substr(virgula + 1));
        }
    }
    short sqlTipo;
    unsigned long tamanho = 0;
    short casas = 0;
    if (nome == "int") sqlTipo = SQL_INTEGER;
    else if (nome == "smallint") sqlTipo = SQL_SMALLINT;
    else if (nome == "tinyint") sqlTipo = SQL_TINYINT;
    else if (nome == "bigint") sqlTipo = SQL_BIGINT;
    else if (nome == "bit") sqlTipo = SQL_BIT;
    else if (nome == "float") sqlTipo = SQL_FLOAT;
    else if (nome == "real") sqlTipo = SQL_REAL;
    else if (nome == "money") sqlTipo = SQL_DECIMAL, tamanho = 19, casas = 4;
    else if (nome == "smallmoney") sqlTipo = SQL_DECIMAL, tamanho = 10, casas = 4;
    else if (nome == "decimal" || nome == "numeric") {
        sqlTipo = nome == "decimal" ? SQL_DECIMAL : SQL_NUMERIC;
        tamanho = a == 0 ? 18 : a;
        casas = short(b);
    } else if (nome == "char" || nome == "nchar") {
        sqlTipo = nome == "char" ? SQL_CHAR : SQL_WCHAR;
        tamanho = a == 0 ? 1 : a;
    } else if (nome == "varchar" || nome == "nvarchar") {
        bool largo = nome == "nvarchar";
        sqlTipo = max ? (largo ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR) : (largo ? SQL_WVARCHAR : SQL_VARCHAR);
        tamanho = max ? 0 : (a == 0 ? 1 : a);
    } else if (nome == "text") sqlTipo = SQL_LONGVARCHAR;
    else if (nome == "ntext") sqlTipo = SQL_WLONGVARCHAR;
    else if (nome == "datetime" || nome == "smalldatetime" || nome == "datetime2") sqlTipo = SQL_TYPE_TIMESTAMP;
    else if (nome == "date") sqlTipo = SQL_TYPE_DATE;
    else if (nome == "time") sqlTipo = -154;
    else if (nome == "uniqueidentifier") sqlTipo = SQL_GUID, tamanho = 36;
    else throw std::invalid_argument("tipo SQL Server desconhecido no teste: " + coluna.Tipo);
    TFieldDef def;
    def.Name = coluna.Nome;
    def.DataType = SourceOdbc::FieldType(sqlTipo, tamanho, casas);
    if (def.DataType == TFieldType::ftString) def.Size = int(tamanho);
    if (sqlTipo == SQL_DECIMAL || sqlTipo == SQL_NUMERIC) {
        def.Precision = int(tamanho);
        def.Scale = casas;
    }
    return def;
}

struct TEstado {
    std::mutex Trava;
    std::vector<TResposta> Respostas;
    std::vector<TEnvio> Enviados;
    std::vector<TSourceSettings> Conexoes;
};

inline TEstado& Estado() {
    static TEstado estado;
    return estado;
}

class TServidorFalso : public SourceBackend::TBackend {
public:
    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        const TResposta& resposta = procura(sql, params);
        std::vector<TFieldDef> defs;
        for (const TColuna& coluna : resposta.Colunas) defs.push_back(Campo(coluna));
        result.SetFieldDefs(defs);
        for (const auto& linha : resposta.Linhas) {
            if (linha.size() != defs.size()) {
                throw std::invalid_argument("linha de teste com " + std::to_string(linha.size()) + " valores para " +
                                            std::to_string(defs.size()) + " colunas: " + resposta.SQL);
            }
            result.BeginRow();
            for (size_t i = 0; i < linha.size(); ++i) {
                if (linha[i]) {
                    SourceBackend::AppendText(result, defs[i].DataType, *linha[i]);
                } else {
                    result.SetNull();
                }
            }
            result.EndRow();
        }
    }
    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        procura(sql, params);
        return 0;
    }

private:
    const TResposta& procura(std::string_view sql, const std::vector<Variant>& params) {
        TEnvio envio{Normaliza(sql), {}};
        for (const Variant& p : params) envio.Parametros.push_back(SourceBackend::ParamText(p));
        TEstado& estado = Estado();
        std::lock_guard<std::mutex> trava(estado.Trava);
        estado.Enviados.push_back(envio);
        for (const TResposta& r : estado.Respostas) {
            if (Normaliza(r.SQL) == envio.SQL && (r.Parametros.empty() || r.Parametros == envio.Parametros)) return r;
        }
        // The check at "Conectar" reads no row of the first table of a
        // statement the test declares: the table is there.
        static const TResposta nenhumaLinha{};
        for (const TResposta& r : estado.Respostas) {
            std::string tabela = UVerificacaoOrigem::TabelaDaConsulta(r.SQL);
            if (!tabela.empty() && Normaliza("SELECT * FROM " + tabela + " WHERE 1 = 0") == envio.SQL) {
                return nenhumaLinha;
            }
        }
        throw ESourceDatabaseError("Sem resposta de teste para o SQL: " + envio.SQL);
    }
};

inline std::unique_ptr<SourceBackend::TBackend> Atende(const TSourceSettings& settings) {
    TEstado& estado = Estado();
    std::lock_guard<std::mutex> trava(estado.Trava);
    estado.Conexoes.push_back(settings);
    return std::make_unique<TServidorFalso>();
}

// Every ODBC connection made from now on is answered from these answers;
// the log of statements and connections starts anew.
inline void Responde(std::vector<TResposta> respostas) {
    TEstado& estado = Estado();
    {
        std::lock_guard<std::mutex> trava(estado.Trava);
        estado.Respostas = std::move(respostas);
        estado.Enviados.clear();
        estado.Conexoes.clear();
    }
    SourceOdbc::SetStandIn(&Atende);
}

// The statements sent since Responde, in order.
inline std::vector<TEnvio> Enviados() {
    std::lock_guard<std::mutex> trava(Estado().Trava);
    return Estado().Enviados;
}

// The settings of the connections made since Responde.
inline std::vector<TSourceSettings> Conexoes() {
    std::lock_guard<std::mutex> trava(Estado().Trava);
    return Estado().Conexoes;
}

// Puts the stand-in aside while it lives: connections go to FreeTDS.
class SemStandIn {
public:
    SemStandIn() : FAntes(SourceOdbc::SetStandIn({})) {}
    ~SemStandIn() { SourceOdbc::SetStandIn(std::move(FAntes)); }
    SemStandIn(const SemStandIn&) = delete;
    SemStandIn& operator=(const SemStandIn&) = delete;

private:
    SourceOdbc::TStandIn FAntes;
};

// A loopback TCP port with nothing listening on it (taken from the system
// and given back at once).
inline int PortaFechada() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = 0;
    socklen_t tamanho = sizeof endereco;
    int porta = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0) {
        porta = ntohs(endereco.sin_port);
    }
    if (s >= 0) ::close(s);
    return porta;
}

}  // namespace OrigemTSQL
