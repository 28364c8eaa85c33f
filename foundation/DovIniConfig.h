#pragma once
// The ERP's ini file as the framework reads it: the target database's
// settings in [Dados] and any other key business code asks for. The
// process-wide instance IniConfig is made and freed by the start-up code.
//
// [Dados] UserName (default "sysdba"), Password (default a setting),
// DataBase (default empty). When the user name is not exactly "sysdba" and
// the password is not exactly the default password, both are stored
// scrambled: hexadecimal text of the scrambled Windows-1252 bytes under the
// ini key.

#include "foundation/DovDatabaseConfig.h"
#include "foundation/DovInterfaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TIniFile;

struct TIniConfigSettings {
    // The password the ERP's ini files leave in plain text.
    std::string DefaultPassword = "pinecrest";
    // Key of the scrambled user name and password; must be the one the
    // ERP's configuration program writes with.
    uint32_t Key = 13579;
};

// The process-wide settings, read when a TIniConfig is made.
extern TIniConfigSettings IniConfigSettings;

class TIniConfig : public TPersistentNoARC {
public:
    // A missing file reads as empty: every key takes its default.
    explicit TIniConfig(std::string fileName);
    ~TIniConfig() override;

    // Asked for IDatabaseConfig, hands out the target database's settings.
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;

    // Runs at the end of construction; this class does nothing in it. A
    // subclass that needs it calls its own from its constructor (a base
    // constructor cannot reach the subclass).
    virtual void Loaded() {}
    // Writes pending changes of the ini file to disk.
    virtual void UpdateFile();
    virtual void Reserved() {}

    // The integer of the key; fallback when missing or not a number.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    // The text of the key; fallback when missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;

    const std::string& FileName() const { return FFileName; }
    TInterfacePtr<IDatabaseConfig> DatabaseConfig() const { return FDatabaseConfig; }

private:
    std::string FFileName;
    std::unique_ptr<TIniFile> FIni;
    TInterfacePtr<IDatabaseConfig> FDatabaseConfig;
};

// Made by the start-up code over the ERP's ini file, freed by it.
extern TIniConfig* IniConfig;
