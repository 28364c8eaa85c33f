#pragma once
// Triggers of the target that a driver switches off around an import and
// switches on again however the import ends.
//
// Only a trigger that exists and is active is switched off: one the target
// lacks is passed over, one the shop keeps off stays off. Before the first
// is switched off, the names go into a note beside the logs, one note per
// target database; switching them on again removes the note. A run killed
// in between leaves its note behind, and the next start switches on what
// it names (Religa), so the target never keeps them off for good.
//
// Switching a trigger takes the right to alter its table, which a login
// that only reads and writes rows lacks: ConfereDireito tells it before
// anything is changed, in words the technician can act on.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;

namespace UGatilhosDesligados {

// "ALTER TRIGGER nome ACTIVE" or "... INACTIVE", committed at once (inside
// the caller's open transaction too: the switch only takes effect once
// committed). The name must be a plain identifier; any other raises
// DovInvalidArgument before anything runs.
void Altera(TSQLConnection& conexao, std::string_view nome, bool ativo);

// Raises DovException, changing nothing, when the connection's login may
// not switch the triggers of nomes that exist: the message names the
// tables and the right that is missing. The check asks the database
// itself: each switch is tried inside a transaction that is rolled back.
void ConfereDireito(TSQLConnection& conexao, std::span<const std::string_view> nomes);

// Switches off, in order, the triggers of nomes that exist and are active,
// and answers their names. They are noted first; a failure switches on
// again what was switched off here and passes on.
std::vector<std::string> Desliga(TSQLConnection& conexao, std::span<const std::string_view> nomes);

// Switches on every trigger the target's note names that is off, then
// removes the note, and answers the names switched on (none when there is
// no note). A failure keeps in the note what is still off and passes on.
std::vector<std::string> Religa(TSQLConnection& conexao);

// The names the target's note holds (none when there is no note), read
// from the note alone: what a failed Religa left off, even when the
// database no longer answers.
std::vector<std::string> Anotados(const TSQLConnection& conexao);

// The note of the connection's database: a file in the current folder,
// beside the logs, named after the database.
std::string ArquivoNota(const TSQLConnection& conexao);

}  // namespace UGatilhosDesligados
