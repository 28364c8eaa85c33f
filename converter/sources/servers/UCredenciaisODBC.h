#pragma once
// The data source, user and password with which a driver that reaches its
// shop system through an ODBC data source connects, when it asks the user
// nothing. They are settings: Veredor's ini file, the driver's own section,
// keys "DSN" and "Usuario"; the password is the one the user's secret store
// keeps under the section's name, else the section's "Senha", else the
// driver's default. A password is never logged nor shown.

#include <string>
#include <string_view>

class ISecretStore;
class TIniFile;

struct TCredenciaisODBC {
    std::string DSN;
    std::string Usuario;
    std::string Senha;
};

namespace UCredenciaisODBC {
// The settings of the ini file's section (nullptr: none) and the secret
// store, over the defaults given.
TCredenciaisODBC Le(std::string_view secao, const TCredenciaisODBC& padrao, const TIniFile* ini,
                    ISecretStore& store);
// The same from Veredor's configuration, when it is loaded, and the user's
// secret store.
TCredenciaisODBC Atuais(std::string_view secao, const TCredenciaisODBC& padrao);
}  // namespace UCredenciaisODBC
