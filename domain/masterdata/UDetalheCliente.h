#pragma once
// What the client's detail rows (tax profile, billing rules) share: reading
// the one row of a detail table that belongs to the client's key.

#include "foundation/DovActiveRecord.h"

#include <string_view>

class TSQLQuery;

namespace UDetalheCliente {
// Opens "SELECT * FROM <tabela>" on query for the row whose key columns
// equal the key's values (bound); true when the row exists. The table and
// the key's column names are the program's own, never outside input.
bool AbreLinha(TSQLQuery& query, std::string_view tabela, const TPrimaryKey& key);
}  // namespace UDetalheCliente
