#pragma once
// Veredor's own configuration: the first ini file found among the program's
// name with ".ini", "Vorn.ini" beside the program and the system-wide file,
// read once into plain fields. Only Database (and Arquivo, for messages) is
// used by the program; the target login comes from the same file.

#include "platform/Exception.h"

#include <memory>
#include <string>

class TIniFile;

// No ini file in any of the places searched.
class EConfigLoadingError : public Exception {
public:
    using Exception::Exception;
};

namespace UConfig {
// The system-wide ini file searched last.
inline constexpr const char* ArquivoSistema = "/etc/vorn/Vorn.ini";
// The full path of the running program.
std::string CaminhoPrograma();
}  // namespace UConfig

class TConfiguracao {
public:
    // Searches beside the running program, then the system-wide file.
    TConfiguracao();
    // Searches beside programa (a full path of a program file), then
    // arquivoSistema.
    TConfiguracao(const std::string& programa, const std::string& arquivoSistema);
    ~TConfiguracao();
    TConfiguracao(const TConfiguracao&) = delete;
    TConfiguracao& operator=(const TConfiguracao&) = delete;

    void LeConfiguracao();

    std::string Arquivo;
    std::unique_ptr<TIniFile> Ini;
    std::string Database;
    std::string DatabaseName;
    std::string Firebird;
    std::string ODBC_Source;
    int EmpresaPadrao = 1;
    std::string ODBC_Username;
    std::string ODBC_Password;
    std::string Hostname;
    // The target login: [Dados] UserName and Password as the ERP writes them
    // (plain "sysdba" and the default password, otherwise scrambled), with
    // the defaults "sysdba" and IniConfigSettings.DefaultPassword.
    std::string UsuarioDestino;
    std::string SenhaDestino;
};

// Made and freed by the data module.
extern TConfiguracao* Configuracao;
