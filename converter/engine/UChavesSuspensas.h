#pragma once
// Named primary and foreign keys of the target that a driver drops around
// an import and makes again afterwards. What was dropped is kept in the
// target itself, in the table TVdrChaveSuspensa (made with the first key
// suspended, dropped with the last one made again), from before the drop
// until the key is back: a run that died in between (a lost connection, a
// killed program) leaves the record, and the next start of the driver
// makes every key of it again with the definition the target held.
//
// The table is read on a short-lived connection of its own, and written
// with statements that are not kept prepared, so that dropping it is never
// refused for a statement of the driver's connection still using it.

#include "foundation/DovFirebird.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;

namespace UChavesSuspensas {

// The table of the record.
inline constexpr std::string_view Tabela = "TVDRCHAVESUSPENSA";

// The primary or foreign key of that name as the target's catalogue holds
// it; none when there is no such key.
std::optional<TConstraint> Le(TSQLConnection& destino, std::string_view nome);

// Records the key of that name under its owner (the driver) and drops it.
// A key recorded already (suspended by a run that did not end) keeps its
// first record. False when the target has no such key: nothing is
// recorded.
bool Suspende(TSQLConnection& destino, std::string_view dono, std::string_view nome);

// Makes the recorded key again when the target lacks it, then forgets it;
// nothing when it is not recorded. A failure (rows that break the key)
// propagates and the record stays, so that a later start tries again.
void Recria(TSQLConnection& destino, std::string_view nome);

// Whether the key is recorded as suspended.
bool Suspensa(TSQLConnection& destino, std::string_view nome);

// Recria of every key the owner left recorded, in the order they were
// recorded; one that cannot be made again is logged and stays recorded,
// the others go on. The names that stay.
std::vector<std::string> RecriaDoDono(TSQLConnection& destino, std::string_view dono);

}  // namespace UChavesSuspensas
