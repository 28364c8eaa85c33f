/*
 * Turns a key laid out as name and value pairs into a bound SELECT and reports whether it found a
 * row.
 */
#include "domain/masterdata/UDetalheCliente.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"

#include <string>

namespace UDetalheCliente {

bool AbreLinha(TSQLQuery& query, std::string_view tabela, const TPrimaryKey& key) {
    std::string sql = "SELECT * FROM " + std::string(tabela);
    // Column names sit at even positions and values right after them, hence the step of 2; four
    // elements give WHERE a = :Chave0 AND b = :Chave2, and a trailing name without a value is
    // ignored.
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        sql += (i == 0 ? " WHERE " : " AND ") + PrimaryKeyValueToStr(key[i], false) + " = :Chave" + std::to_string(i);
    }
    query.Close();
    query.SQL().SetText(sql);
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        TParam& p = query.ParamByName("Chave" + std::to_string(i));
        if (key[i + 1].IsText()) {
            p.SetAsString(key[i + 1].AsString());
        } else {
            p.SetAsLargeInt(key[i + 1].AsInteger());
        }
    }
    return OpenDataSet(query);
}

}  // namespace UDetalheCliente
