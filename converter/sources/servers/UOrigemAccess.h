#pragma once
// The source of the drivers that read MS Access database files: the file
// question, the connection as the user "Admin" with the file's database
// password, and the password settings of the drivers whose files carry one.
// A password is a setting of Veredor's ini file, section [Conversao]; it is
// never shown or logged (a wrong one fails when an import is opened, with
// the connection's message, which does not hold it).

#include <memory>
#include <string>
#include <string_view>

class TDriver;
class TSourceConnection;

namespace UOrigemAccess {

// The Access user every driver opens its files with.
inline constexpr const char* Usuario = "Admin";

// The connection of one Access file (made, not yet connected: the first
// import opened connects it).
std::unique_ptr<TSourceConnection> Conexao(const std::string& arquivo, const std::string& senha = {});

// Asks the driver's question for the file ("Abrir banco de Origem" with the
// filter, starting in pastaInicial; no file raises
// EDriverInitializationError) and makes its connection. The chosen file is
// answered in arquivo when it is given.
std::unique_ptr<TSourceConnection> Abre(TDriver& driver, const std::string& pastaInicial, const std::string& filtro,
                                        const std::string& senha = {}, std::string* arquivo = nullptr);

// A driver's database-password setting: the key of section [Conversao] of
// Veredor's configuration, or padrao without one (or without a loaded
// configuration).
std::string Senha(std::string_view chave, std::string_view padrao);

}  // namespace UOrigemAccess
