/*
 * Reads the database settings once, at construction, and looks up other keys when asked.
 * IniConfigSettings therefore has to be filled in before the object is made; later changes to it
 * do not reach the settings already built.
 */
#include "foundation/DovIniConfig.h"

#include "foundation/DovCrypt.h"
#include "platform/IniFile.h"
#include "platform/Win1252.h"

TIniConfigSettings IniConfigSettings;
TIniConfig* IniConfig = nullptr;

namespace {

constexpr std::string_view kSection = "Dados";
constexpr std::string_view kDefaultUserName = "sysdba";

// The order matters: the key works on the raw bytes, so the conversion to UTF-8 can come only
// after decryption.
std::string Unscramble(std::string_view hexText, uint32_t key) {
    return Win1252::ToUtf8(Decrypt(HexToStr(hexText), key));
}

}  // namespace

TIniConfig::TIniConfig(std::string fileName)
    : FFileName(std::move(fileName)), FIni(std::make_unique<TIniFile>(FFileName)) {
    const TIniConfigSettings& settings = IniConfigSettings;
    std::string userName = FIni->ReadString(kSection, "UserName", kDefaultUserName);
    std::string password = FIni->ReadString(kSection, "Password", settings.DefaultPassword);
    std::string database = FIni->ReadString(kSection, "DataBase", "");
    // One default value is enough for both to be taken as written.
    if (userName != kDefaultUserName && password != settings.DefaultPassword) {
        userName = Unscramble(userName, settings.Key);
        password = Unscramble(password, settings.Key);
    }
    FDatabaseConfig = TDatabaseConfig::CreateWithoutServer(std::move(database), std::move(userName),
                                                           std::move(password));
    Loaded();
}

TIniConfig::~TIniConfig() = default;

// The settings are a separate object with its own reference count, so the reference handed out is
// counted there and not on this object.
HRESULT TIniConfig::QueryInterface(const TGUID& iid, void** obj) {
    if (iid == IDatabaseConfig::IID && FDatabaseConfig) {
        return FDatabaseConfig->QueryInterface(iid, obj);
    }
    return TPersistentNoARC::QueryInterface(iid, obj);
}

void TIniConfig::UpdateFile() { FIni->UpdateFile(); }

int TIniConfig::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    return FIni->ReadInteger(section, key, fallback);
}

std::string TIniConfig::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    return FIni->ReadString(section, key, fallback);
}
