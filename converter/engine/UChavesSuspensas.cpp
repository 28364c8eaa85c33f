/*
 * Saves a constraint's definition, as the catalogue gives it, in a table of the target before the
 * constraint is dropped, and builds the constraint again from that row later. Suspende goes
 * through Le, grava and the drop; Recria goes through registros, AddConstraint when Le finds
 * nothing, and esquece. RecriaDoDono feeds one owner's records to Recria. The only state the calls
 * share is that table, so the row has to be written before the drop and deleted only once the key
 * is back.
 */
#include "converter/engine/UChavesSuspensas.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovLog.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <memory>
#include <regex>
#include <utility>

namespace UChavesSuspensas {

namespace {

// The record's statements carry their values as text: every name in them
// is an identifier as the catalogue keeps it (or refused), every other
// value a number.
const std::string& identificador(const std::string& nome) {
    // One letter plus up to 62 more characters, so a name fits the VARCHAR(63) columns. Quotes,
    // commas, blanks and lower case do not match, which is what lets literal quote a name without
    // escaping and lista join names with commas. An empty name is refused too.
    static const std::regex padrao(R"(^[A-Z][A-Z0-9_$]{0,62}$)");
    if (!std::regex_match(nome, padrao)) {
        throw DovException("Nome inválido no registro de chaves suspensas: \"" + nome + "\"");
    }
    return nome;
}

std::string literal(const std::string& nome) { return "'" + identificador(nome) + "'"; }

// The names are joined without quotes, which grava puts around the whole text: A and B give A,B,
// and no names give an empty text.
std::string lista(const std::vector<std::string>& nomes) {
    std::string texto;
    for (const std::string& nome : nomes) {
        texto += (texto.empty() ? "" : ",") + identificador(nome);
    }
    return texto;
}

// Undoes lista. For "A,B" the comma at 1 yields A, the next search starts at 2, finds no comma,
// and the rest yields B. An empty text gives no names, while "A," leads to an empty last name,
// which identificador refuses.
std::vector<std::string> nomesDaLista(const std::string& texto) {
    std::vector<std::string> nomes;
    size_t inicio = 0;
    while (inicio <= texto.size() && !texto.empty()) {
        size_t fim = texto.find(',', inicio);
        nomes.push_back(identificador(texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio)));
        if (fim == std::string::npos) {
            break;
        }
        inicio = fim + 1;
    }
    return nomes;
}

// The order of the segments matters: a foreign key pairs its columns with the referenced ones by
// position. TRIM removes the blanks that pad names in the catalogue.
std::vector<std::string> colunasDoIndice(TSQLConnection& conexao, const std::string& indice) {
    TSQLQuery q(&conexao);
    q.SQL().SetText(
        "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :Indice ORDER BY "
        "RDB$FIELD_POSITION");
    q.ParamByName("Indice").SetAsString(indice);
    q.Open();
    std::vector<std::string> colunas;
    for (q.DataSet().First(); !q.DataSet().Eof(); q.DataSet().Next()) {
        colunas.push_back(q.DataSet().Fields(0).AsString());
    }
    return colunas;
}

// Asked of the catalogue because a SELECT on a table that does not exist would fail instead of
// returning no rows.
bool temTabela(TSQLConnection& conexao) {
    TSQLQuery q(&conexao);
    q.SQL().SetText("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :Tabela");
    q.ParamByName("Tabela").SetAsString(std::string(Tabela));
    q.Open();
    return !q.IsEmpty();
}

// One recorded key.
struct TRegistro {
    std::string Dono;
    TConstraint Chave;
};

// The records (of one name, of one owner, or all), read on a connection of
// their own that is closed before anything else runs on the target.
std::vector<TRegistro> registros(TSQLConnection& destino, const std::string& campo, const std::string& valor) {
    std::unique_ptr<TSQLConnection> leitura = CloneConnection(&destino);
    std::vector<TRegistro> lidos;
    if (temTabela(*leitura)) {
        TSQLQuery q(leitura.get());
        // campo goes into the statement as text, so it must be a column name written in this code
        // (Nome or Dono) or empty for every record; only valor is a parameter. The order by Ordem
        // is the recording order RecriaDoDono works in.
        q.SQL().SetText(
            "SELECT TRIM(Dono), TRIM(Nome), Tipo, TRIM(Tabela), TRIM(Colunas), TRIM(Referida), "
            "TRIM(ColunasReferidas), RegraAtualizacao, RegraExclusao FROM " +
            std::string(Tabela) + (campo.empty() ? std::string() : " WHERE " + campo + " = :Valor") +
            " ORDER BY Ordem");
        // Without campo the statement has no WHERE clause, and so no parameter to fill.
        if (!campo.empty()) {
            q.ParamByName("Valor").SetAsString(valor);
        }
        q.Open();
        for (q.DataSet().First(); !q.DataSet().Eof(); q.DataSet().Next()) {
            TMemDataSet& ds = q.DataSet();
            TRegistro r;
            r.Dono = ds.Fields(0).AsString();
            TConstraint& c = r.Chave;
            // Names are checked on the way out as well as on the way in, because Recria passes
            // them on to AddConstraint and esquece.
            c.Name = identificador(ds.Fields(1).AsString());
            c.Kind = uint8_t(ds.Fields(2).AsInteger());
            c.Table = identificador(ds.Fields(3).AsString());
            c.Columns = nomesDaLista(ds.Fields(4).AsString());
            // Kind 1 is the foreign key. For a primary key grava stored NULL in both columns, so
            // there is no name to check or split.
            if (c.Kind == 1) {
                c.RefTable = identificador(ds.Fields(5).AsString());
                c.RefColumns = nomesDaLista(ds.Fields(6).AsString());
            }
            c.UpdateRule = uint8_t(ds.Fields(7).AsInteger());
            c.DeleteCascade = uint8_t(ds.Fields(8).AsInteger());
            lidos.push_back(std::move(r));
        }
        q.Close();
    }
    leitura->Close();
    return lidos;
}

// The table is created with the first record, so a target without suspended keys need not have it.
void grava(TSQLConnection& destino, const std::string& dono, const TConstraint& c) {
    if (!temTabela(destino)) {
        destino.ExecuteDirect("CREATE TABLE " + std::string(Tabela) +
                              " (Ordem INTEGER NOT NULL, Dono VARCHAR(63) NOT NULL, Nome VARCHAR(63) NOT NULL, "
                              "Tipo SMALLINT NOT NULL, Tabela VARCHAR(63) NOT NULL, Colunas VARCHAR(2000) NOT NULL, "
                              "Referida VARCHAR(63), ColunasReferidas VARCHAR(2000), RegraAtualizacao SMALLINT NOT "
                              "NULL, RegraExclusao SMALLINT NOT NULL)");
    }
    const bool estrangeira = c.Kind == 1;
    // MAX without GROUP BY gives exactly one row even on an empty table, so the SELECT inserts
    // exactly one record: Ordem is 1 when the table is empty and 5 when the highest is 4.
    destino.ExecuteDirect(
        "INSERT INTO " + std::string(Tabela) +
        " (Ordem, Dono, Nome, Tipo, Tabela, Colunas, Referida, ColunasReferidas, RegraAtualizacao, RegraExclusao) "
        "SELECT COALESCE(MAX(Ordem), 0) + 1, " +
        literal(dono) + ", " + literal(c.Name) + ", " + std::to_string(int(c.Kind)) + ", " + literal(c.Table) + ", '" +
        lista(c.Columns) + "', " + (estrangeira ? literal(c.RefTable) : "NULL") + ", " +
        (estrangeira ? "'" + lista(c.RefColumns) + "'" : "NULL") + ", " + std::to_string(int(c.UpdateRule)) + ", " +
        std::to_string(int(c.DeleteCascade)) + " FROM " + std::string(Tabela));
}

// The table must exist, which holds for Recria because it has just read a record from it. The
// count that follows covers all owners, so the table is dropped only when no other driver has a
// key left in it.
void esquece(TSQLConnection& destino, const std::string& nome) {
    destino.ExecuteDirect("DELETE FROM " + std::string(Tabela) + " WHERE Nome = " + literal(nome));
    if (registros(destino, "", "").empty()) {
        destino.ExecuteDirect("DROP TABLE " + std::string(Tabela));
    }
}

// Firebird stores unquoted identifiers in upper case, so callers may pass names and owners in any
// case and still match the catalogue and the record.
std::string maiusculo(std::string_view nome) { return SysUtils::UpperCase(nome); }

}  // namespace

std::optional<TConstraint> Le(TSQLConnection& conexao, std::string_view nome) {
    TSQLQuery q(&conexao);
    // The outer joins keep primary keys, which have no row in RDB$REF_CONSTRAINTS. For a foreign
    // key, uq is the constraint it points to. Constraints of other types, such as UNIQUE or CHECK,
    // are filtered out and count as not found.
    q.SQL().SetText(
        "SELECT TRIM(rc.RDB$CONSTRAINT_TYPE), TRIM(rc.RDB$RELATION_NAME), TRIM(rc.RDB$INDEX_NAME), "
        "TRIM(ref.RDB$UPDATE_RULE), TRIM(ref.RDB$DELETE_RULE), TRIM(uq.RDB$RELATION_NAME), TRIM(uq.RDB$INDEX_NAME) "
        "FROM RDB$RELATION_CONSTRAINTS rc "
        "LEFT JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
        "LEFT JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
        "WHERE rc.RDB$CONSTRAINT_NAME = :Nome AND rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY')");
    q.ParamByName("Nome").SetAsString(maiusculo(nome));
    q.Open();
    if (q.IsEmpty()) {
        return std::nullopt;
    }
    TMemDataSet& ds = q.DataSet();
    const std::string tipo = ds.Fields(0).AsString();
    const std::string tabela = ds.Fields(1).AsString();
    std::vector<std::string> colunas = colunasDoIndice(conexao, ds.Fields(2).AsString());
    if (tipo == "PRIMARY KEY") {
        return PrimaryKeyConstraint(maiusculo(nome), tabela, std::move(colunas));
    }
    // The two rules use different numbers: CASCADE becomes 2 for updates and 1 for deletes, and
    // any other rule becomes 0 in both.
    const uint8_t naAtualizacao = ds.Fields(3).AsString() == "CASCADE" ? 2 : 0;
    const uint8_t naExclusao = ds.Fields(4).AsString() == "CASCADE" ? 1 : 0;
    const std::string referida = ds.Fields(5).AsString();
    // The referenced columns are read from the index of the constraint the key points to, not from
    // the key's own index.
    std::vector<std::string> colunasReferidas = colunasDoIndice(conexao, ds.Fields(6).AsString());
    return ForeignKeyConstraint(maiusculo(nome), tabela, std::move(colunas), referida, std::move(colunasReferidas),
                                naExclusao, naAtualizacao);
}

// False also comes back for a key that an earlier run recorded and dropped. Its record is still
// there, so false does not mean that Recria has nothing to do.
bool Suspende(TSQLConnection& destino, std::string_view dono, std::string_view nome) {
    std::optional<TConstraint> chave = Le(destino, nome);
    if (!chave) {
        return false;
    }
    // Recorded first: a run that dies right after the drop still finds it.
    if (!Suspensa(destino, nome)) {
        grava(destino, maiusculo(dono), *chave);
    }
    TryDropConstraint(*chave, &destino);
    return true;
}

void Recria(TSQLConnection& destino, std::string_view nome) {
    std::vector<TRegistro> lidos = registros(destino, "Nome", maiusculo(nome));
    if (lidos.empty()) {
        return;
    }
    // Suspende does not record a name twice, so the first record is the one for this key. The
    // reference points into lidos, which must live until the end of the method.
    const TConstraint& chave = lidos.front().Chave;
    // A key that is there (made again by a run that died before forgetting
    // it) stays as it is.
    if (!Le(destino, chave.Name)) {
        AddConstraint(chave, &destino);
    }
    // Comes last: if AddConstraint throws, this is not reached and the definition is not lost.
    esquece(destino, chave.Name);
}

bool Suspensa(TSQLConnection& destino, std::string_view nome) {
    return !registros(destino, "Nome", maiusculo(nome)).empty();
}

std::vector<std::string> RecriaDoDono(TSQLConnection& destino, std::string_view dono) {
    std::vector<std::string> ficam;
    // registros returns a finished copy, so the loop is not disturbed when Recria deletes rows or
    // drops the table along the way.
    for (const TRegistro& registro : registros(destino, "Dono", maiusculo(dono))) {
        try {
            Recria(destino, registro.Chave.Name);
        } catch (const EDatabaseError& e) {
            LogInfo("A chave " + registro.Chave.Name + " da tabela " + registro.Chave.Table +
                    " não pôde ser recriada: " + e.what());
            ficam.push_back(registro.Chave.Name);
        }
    }
    return ficam;
}

}  // namespace UChavesSuspensas
