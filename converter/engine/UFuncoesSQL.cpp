/*
 * Builds the statement that copies rows of a source query into a target table, and small pieces of
 * SQL text. TColunasTabela first reads the table's real name and columns from the Firebird
 * catalogue; MontaUpdateOrInsert then checks each source column against it and writes one
 * statement with ? marks. ValoresLinha supplies the values of the current row for those marks, in
 * field order.
 */
#include "converter/engine/UFuncoesSQL.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// A catalogue name as an SQL identifier in double quotes (inner ones
// doubled), so that it means exactly the stored name.
std::string identificador(std::string_view nome) {
    // For example, A"B becomes "A""B".
    std::string out = "\"";
    for (char c : nome) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// The stored name equal to nome: the same text, else the same text without
// regard to case when only one name matches so.
const std::string* procura(const std::vector<std::string>& nomes, std::string_view nome) {
    // With "Cliente" and "CLIENTE" stored, asking for "CLIENTE" finds the exact one, while
    // "cliente" matches both and gives nullptr rather than a guess. The pointer leads into the
    // caller's list and lasts no longer than it.
    const std::string* found = nullptr;
    int matches = 0;
    for (const std::string& n : nomes) {
        if (n == nome) return &n;
        if (SysUtils::SameText(n, nome)) {
            found = &n;
            ++matches;
        }
    }
    return matches == 1 ? found : nullptr;
}

std::vector<std::string> nomes(TSQLConnection& conexao, const std::string& sql, const std::string& parametro) {
    TSQLQuery q(&conexao);
    // With the parsing of parameters off, the one for the ? mark is created by hand. It is turned
    // off before the text is set, as setting the text is what would parse it.
    q.SetParamCheck(false);
    q.SQL().SetText(sql);
    q.Params().CreateParam().SetAsString(parametro);
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(SysUtils::TrimRight(q.Fields(0).AsString()));
    return out;
}

}  // namespace

TColunasTabela::TColunasTabela(TSQLConnection& conexao, std::string_view tabela) {
    std::string nome(tabela);
    std::vector<std::string> tabelas = nomes(conexao,
                                             "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                             "WHERE UPPER(TRIM(RDB$RELATION_NAME)) = UPPER(?)",
                                             nome);
    // The catalogue query ignores case and may return several names, so procura makes the choice.
    const std::string* encontrada = procura(tabelas, nome);
    if (!encontrada) {
        throw DovInvalidArgument("A tabela \"" + nome + "\" não existe no banco destino");
    }
    // Copied, since the list it points into is local. The stored spelling is also what the next
    // query compares exactly.
    FTabela = *encontrada;
    FColunas = nomes(conexao,
                     "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                     "ORDER BY RDB$FIELD_POSITION",
                     FTabela);
}

const std::string& TColunasTabela::Coluna(std::string_view nome) const {
    const std::string* coluna = procura(FColunas, nome);
    if (!coluna) {
        throw DovInvalidArgument("A coluna \"" + std::string(nome) + "\" não existe na tabela \"" + FTabela +
                                 "\" do banco destino");
    }
    return *coluna;
}

// Columns Id and Nome stored in upper case in table T give UPDATE OR INSERT INTO "T" ("ID","NOME")
// VALUES (?,?). Without a MATCHING clause Firebird matches rows on the primary key, so the table
// needs one and the source must supply its columns.
std::string MontaUpdateOrInsert(const TColunasTabela& destino, const TMemDataSet& query) {
    // Every name is checked first: a source column the table lacks stops
    // the copy before any statement exists.
    std::vector<std::string> colunas;
    for (const TFieldDef& def : query.FieldDefs()) colunas.push_back(identificador(destino.Coluna(def.Name)));
    if (colunas.empty()) {
        throw DovInvalidArgument("A consulta de origem não tem colunas para a tabela \"" + destino.Tabela() + "\"");
    }
    std::string lista, valores;
    for (size_t i = 0; i < colunas.size(); ++i) {
        lista += (i ? "," : "") + colunas[i];
        valores += i ? ",?" : "?";
    }
    return "UPDATE OR INSERT INTO " + identificador(destino.Tabela()) + " (" + lista + ") VALUES (" + valores + ")";
}

std::vector<Variant> ValoresLinha(TMemDataSet& query) {
    std::vector<Variant> valores;
    valores.reserve(size_t(query.FieldCount()));
    for (int i = 0; i < query.FieldCount(); ++i) valores.push_back(query.Fields(i).Value());
    return valores;
}

// A first condition gets a leading blank so it can follow other text directly. No brackets are
// added: a part containing OR must bring its own, as AND binds tighter.
std::string AdicionaCondicao(std::string_view condicao, std::string_view extra) {
    if (extra.empty()) return std::string(condicao);
    if (condicao.empty()) return " " + std::string(extra);
    return std::string(condicao) + " AND " + std::string(extra);
}

std::string AdicionaCondicaoFmt(std::string_view condicao, std::string_view formato, const std::vector<Variant>& args) {
    return AdicionaCondicao(condicao, SysUtils::Format(formato, args));
}

std::string DuplicaAspas(std::string_view texto) {
    // Apostrophes are doubled first; in the other order, the two that replace a double quote would
    // be doubled again into four. So D'Ouro 5" becomes D''Ouro 5'', which reads as D'Ouro 5'
    // within an SQL literal.
    std::string out = SysUtils::StringReplace(texto, "'", "''");
    return SysUtils::StringReplace(out, "\"", "''");
}
