#include "platform/SourceConnection.h"

#include "platform/SourceBackend.h"
#include "platform/SourceFirebird.h"
#include "platform/SourceJet.h"
#include "platform/SourceMariaDb.h"
#include "platform/SourceOdbc.h"
#include "platform/SourcePostgres.h"
#include "platform/SourceText.h"
#include "platform/SysUtils.h"

void TSourceSettings::SetProperty(std::string_view name, std::string_view value) {
    for (auto& [key, current] : Properties) {
        if (SysUtils::SameText(key, name)) {
            current = std::string(value);
            return;
        }
    }
    Properties.emplace_back(std::string(name), std::string(value));
}

std::string TSourceSettings::Property(std::string_view name) const {
    for (const auto& [key, value] : Properties) {
        if (SysUtils::SameText(key, name)) return value;
    }
    return "";
}

TSourceConnection::TSourceConnection() = default;
TSourceConnection::TSourceConnection(TSourceSettings settings) : FSettings(std::move(settings)) {}
TSourceConnection::~TSourceConnection() = default;

namespace {

bool startsWith(std::string_view protocol, std::string_view prefix) {
    return protocol.size() >= prefix.size() && SysUtils::SameText(protocol.substr(0, prefix.size()), prefix);
}

}  // namespace

void TSourceConnection::Connect() {
    if (FBackend) return;
    const std::string& protocol = FSettings.Protocol;
    if (startsWith(protocol, "postgresql")) {
        FBackend = SourcePostgres::Connect(FSettings);
    } else if (startsWith(protocol, "mysql") || startsWith(protocol, "mariadb")) {
        FBackend = SourceMariaDb::Connect(FSettings);
    } else if (startsWith(protocol, "firebird") || startsWith(protocol, "interbase")) {
        FBackend = SourceFirebird::Connect(FSettings);
    } else if (std::optional<std::string> pasta = SourceText::FolderOf(FSettings)) {
        FBackend = SourceText::Connect(*pasta);
    } else if (SysUtils::SameText(protocol, "ado")) {
        // The Jet provider's files are staged; every other string is ODBC's.
        FBackend = SourceJet::IsJet(FSettings) ? SourceJet::Connect(FSettings) : SourceOdbc::Connect(FSettings);
    } else {
        throw ESourceDatabaseError("Protocolo de conexão desconhecido: \"" + protocol + "\"");
    }
}

void TSourceConnection::Disconnect() { FBackend.reset(); }

void TSourceConnection::Open(std::string_view sql, TMemDataSet& result, const std::vector<Variant>& params) {
    Connect();
    result.Close();
    try {
        FBackend->Open(sql, params, result);
    } catch (...) {
        // No half-read result is left behind.
        result.Close();
        throw;
    }
    result.Open();
}

int64_t TSourceConnection::Execute(std::string_view sql, const std::vector<Variant>& params) {
    Connect();
    return FBackend->Execute(sql, params);
}
