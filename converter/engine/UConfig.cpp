/*
 * Finds the converter's ini file and reads its settings into the fields of TConfiguracao. The
 * constructor settles the path, opens the file and then calls LeConfiguracao, which relies on
 * both; when no candidate exists it raises before anything is read.
 */
#include "converter/engine/UConfig.h"

#include "foundation/DovIniConfig.h"
#include "platform/IniFile.h"

#include <filesystem>
#include <system_error>

TConfiguracao* Configuracao = nullptr;

namespace fs = std::filesystem;

namespace UConfig {

std::string CaminhoPrograma() {
    std::error_code error;
    // On Linux this link points at the running executable; a failed read gives an empty text
    // instead of an exception.
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace UConfig

namespace {

bool Existe(const fs::path& path) {
    std::error_code error;
    // This overload answers false instead of throwing for a path that cannot be examined, so the
    // search moves on to the next candidate.
    return fs::is_regular_file(path, error);
}

std::string LocalizaArquivo(const std::string& programa, const std::string& arquivoSistema) {
    fs::path self(programa);
    fs::path proprio = self;
    proprio.replace_extension(".ini");
    fs::path vorn = self.parent_path() / "Vorn.ini";
    // The first regular file wins: for /opt/vorn/conversor the order is /opt/vorn/conversor.ini,
    // /opt/vorn/Vorn.ini, then arquivoSistema.
    for (const fs::path& candidato : {proprio, vorn, fs::path(arquivoSistema)}) {
        if (!candidato.empty() && Existe(candidato)) {
            return candidato.string();
        }
    }
    throw EConfigLoadingError("Não foi possível localizar o arquivo Vorn.ini na pasta atual!");
}

}  // namespace

TConfiguracao::TConfiguracao() : TConfiguracao(UConfig::CaminhoPrograma(), UConfig::ArquivoSistema) {}

TConfiguracao::TConfiguracao(const std::string& programa, const std::string& arquivoSistema) {
    Arquivo = LocalizaArquivo(programa, arquivoSistema);
    Ini = std::make_unique<TIniFile>(Arquivo);
    LeConfiguracao();
}

TConfiguracao::~TConfiguracao() = default;

void TConfiguracao::LeConfiguracao() {
    Database = Ini->ReadString("Dados", "Database", "");
    DatabaseName = Ini->ReadString("Conversao", "DatabaseName", "");
    Firebird = Ini->ReadString("Preferencias", "Firebird", "GDS32.DLL");
    ODBC_Source = Ini->ReadString("Conversao", "ODBC_Source", "");
    EmpresaPadrao = Ini->ReadInteger("Opcoes", "EmpresaPadrao", 1);
    ODBC_Username = Ini->ReadString("Conversao", "ODBC_Username", "");
    ODBC_Password = Ini->ReadString("Conversao", "ODBC_Password", "");
    Hostname = Ini->ReadString("Conversao", "Hostname", "");
    // The framework's reader knows the ERP's rules for the login keys.
    TIniConfig login(Arquivo);
    UsuarioDestino = login.DatabaseConfig()->GetUserName();
    SenhaDestino = login.DatabaseConfig()->GetPassword();
}
