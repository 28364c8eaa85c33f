#pragma once
// How the drivers whose source is a MySQL or MariaDB server obtain it: the
// server-connection dialog, remembering its fields under the driver's
// section, and a MySQL connection on what it answers (not yet connected).

#include <memory>
#include <string>

class IDatabaseConfig;
class TDriver;
class TSourceConnection;

namespace UOrigemMySQL {

// The connection, or nullptr when the user closed the dialog: the driver
// then starts with no import and nothing is reported.
std::unique_ptr<TSourceConnection> Abre(TDriver& driver, const std::string& secao);

}  // namespace UOrigemMySQL
