#pragma once
// Runs DDL scripts (a schema, its generators, triggers and procedures) into
// a database through the framework's own connection: statements end with
// ";" or with the terminator chosen by "SET TERM"; comments, "COMMIT" and
// the interactive-tool settings (SET SQL DIALECT, SET NAMES, SET AUTODDL...)
// are skipped. Each statement is committed on its own.

#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;

namespace DovSqlScript {

// The statements of a script, in order, without their terminators.
std::vector<std::string> SplitStatements(std::string_view script);

// Runs every statement of script on connection (which must be open and not
// inside a transaction); the first failure raises EDatabaseError naming the
// statement's number. Returns the number of statements run.
int RunScript(TSQLConnection& connection, std::string_view script);
int RunScriptFile(TSQLConnection& connection, const std::string& path);

// Creates the database file at path (default character set WIN1252), runs
// the script file into it and leaves connection open on it. connection's
// other parameters (user, password) are used as they are.
void CreateDatabaseFromScript(TSQLConnection& connection, const std::string& databasePath,
                              const std::string& scriptPath);

}  // namespace DovSqlScript
