/*
 * Answers SQL over Access files and dBase folders by copying them into a SQLite staging database.
 * IsJet tells from the Provider key whether a connection string belongs here; Connect parses the
 * string again and branches on Extended Properties. A dBase folder starts with an empty staging
 * database, while an Access file is staged whole before the connection exists. Both branches give
 * SourceSQLite::Open a loader that stages further files of the same folder when asked. Access
 * files are read through one program-wide hook, looked up at each staging, so a change by
 * SetStageAccess also reaches connections already open.
 */
#include "platform/SourceJet.h"

#include "platform/ConnectionString.h"
#include "platform/LeitorAccess.h"
#include "platform/LeitorDBF.h"
#include "platform/SourceConnection.h"
#include "platform/SourceSQLite.h"
#include "platform/SysUtils.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>

namespace SourceJet {

namespace {

namespace fs = std::filesystem;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SysUtils::SameText(text.substr(0, prefix.size()), prefix);
}

// Pos takes the part first and counts from 1, with 0 for absent: "dBase IV" holds "dBase" at 1.
bool contains(std::string_view text, std::string_view part) {
    return SysUtils::Pos(SysUtils::UpperCase(part), SysUtils::UpperCase(text)) > 0;
}

// A name of folder in any case; "" when there is none.
std::string inFolder(const fs::path& folder, const std::string& name) {
    // A bare file name has an empty parent path, which opendir would refuse, so the current
    // directory is listed instead.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        // An exact match ends the search. Otherwise the last entry that differs in case alone is
        // kept, so with both "A.dbf" and "a.dbf" present, asking for "a.dbf" gets that very file.
        if (SysUtils::SameText(e->d_name, name)) {
            found = e->d_name;
            if (found == name) break;
        }
    }
    ::closedir(dir);
    return found;
}

ConnectionString::TPairs pairsOf(const TSourceSettings& settings) {
    try {
        return ConnectionString::Parse(settings.Database);
    } catch (const EConvertError& e) {
        // Connect must report a malformed string as a source failure; IsJet meets the same parse
        // error and answers false instead.
        throw ESourceDatabaseError(e.Message());
    }
}

bool isAccessFile(const std::string& name) {
    std::string ext = SysUtils::UpperCase(fs::path(name).extension().string());
    return ext == ".MDB" || ext == ".ACCDB";
}

// A file named in SQL beside the connection's own: its place in folder.
std::string sibling(const fs::path& folder, const std::string& name) {
    std::string found = inFolder(folder, name);
    return found.empty() ? "" : (folder / found).string();
}

// Built on first use and returned by reference, so that SetStageAccess can replace it in place.
TStageAccess& stageAccess() {
    static TStageAccess stage;
    return stage;
}

void stageAccessFile(TStagingDatabase& db, const std::string& file, const std::string& password,
                     const std::string& schema = "main") {
    if (const TStageAccess& stage = stageAccess()) {
        stage(db, file, password, schema);
        return;
    }
    LeitorAccess::Stage(db, file, {.Password = password, .Schema = schema});
}

}  // namespace

TStageAccess SetStageAccess(TStageAccess stage) {
    // The old reading is moved out before the new one is stored, so a caller can put it back
    // later.
    TStageAccess before = std::move(stageAccess());
    stageAccess() = std::move(stage);
    return before;
}

std::string LocalPath(const std::string& path) {
    // With an error code, exists answers false for a path it cannot examine instead of throwing.
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    if (fs::exists(local, ec)) return local;
    // Each part of the path in any case, as Windows finds it.
    fs::path p(local), found = p.root_path();
    // For "/dados/loja.mdb" with "/Dados/LOJA.MDB" on disk, the first round finds "Dados" and the
    // second "LOJA.MDB" inside it. A part found nowhere gives back the path as it came, so
    // messages show what the user wrote.
    for (const fs::path& part : p.relative_path()) {
        fs::path next = found / part;
        if (!fs::exists(next, ec)) {
            std::string name = inFolder(found, part.string());
            if (name.empty()) return path;
            next = found / name;
        }
        found = next;
    }
    return found.string();
}

bool IsJet(const TSourceSettings& settings) {
    // A plain data source name has no "=" and needs no parsing.
    if (settings.Database.find('=') == std::string::npos) return false;
    ConnectionString::TPairs pairs;
    try {
        pairs = ConnectionString::Parse(settings.Database);
    } catch (const EConvertError&) {
        return false;
    }
    std::string provider = ConnectionString::Find(pairs, "Provider");
    return startsWith(provider, "Microsoft.Jet.OLEDB") || startsWith(provider, "Microsoft.ACE.OLEDB");
}

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings) {
    ConnectionString::TPairs pairs = pairsOf(settings);
    std::string source = LocalPath(SysUtils::Trim(ConnectionString::Find(pairs, "Data Source")));
    std::string extended = ConnectionString::Find(pairs, "Extended Properties");
    std::string password = ConnectionString::Find(pairs, "Jet OLEDB:Database Password");
    // A password in the string wins over the one in the settings.
    if (password.empty()) password = settings.Password;
    std::error_code ec;
    if (source.empty()) throw ESourceDatabaseError("A conexão não diz qual arquivo abrir (Data Source)");

    if (contains(extended, "dBase")) {
        if (!fs::is_directory(source, ec)) {
            throw ESourceDatabaseError("Pasta \"" + source + "\" não encontrada", {}, TDatabaseErrorKind::Other, {},
                                       false, TSourceFault::Unreachable);
        }
        fs::path folder(source);
        // The loader outlives this call, so it captures folder and password by value. It answers
        // false when no file matches the name.
        auto loader = [folder, password](TStagingDatabase& db, const std::string& schema, const std::string& table) {
            if (!table.empty() && SysUtils::SameText(schema, "main")) {
                std::string file = LeitorDBF::FindFile(folder.string(), table);
                if (file.empty()) return false;
                LeitorDBF::Stage(db, file, {.Table = table});
                return true;
            }
            // Here the schema is itself a file name: "outro.mdb" stages that whole file under the
            // schema "outro.mdb".
            std::string file = sibling(folder, schema);
            if (file.empty()) return false;
            if (isAccessFile(file)) {
                stageAccessFile(db, file, password, schema);
            } else {
                LeitorDBF::Stage(db, file, {.Schema = schema});
            }
            return true;
        };
        return SourceSQLite::Open(std::make_unique<TStagingDatabase>(), loader);
    }
    if (!extended.empty()) {
        throw ESourceDatabaseError("O formato \"" + extended + "\" não está disponível nesta plataforma");
    }
    if (!fs::is_regular_file(source, ec)) {
        throw ESourceDatabaseError("Arquivo \"" + source + "\" não encontrado", {}, TDatabaseErrorKind::Other, {},
                                   false, TSourceFault::Unreachable);
    }
    auto staging = std::make_unique<TStagingDatabase>();
    // Goes into the default schema "main". If the reading throws, the staging database is freed
    // with its owner.
    stageAccessFile(*staging, source, password);
    fs::path folder = fs::path(source).parent_path();
    auto loader = [folder, password](TStagingDatabase& db, const std::string& schema, const std::string& table) {
        if (!table.empty()) return false;  // the file's own tables are all there
        std::string file = sibling(folder, schema);
        if (file.empty()) return false;
        if (isAccessFile(file)) {
            // A neighbouring Access file is opened with the password of the connection's own file.
            stageAccessFile(db, file, password, schema);
        } else {
            LeitorDBF::Stage(db, file, {.Schema = schema});
        }
        return true;
    };
    return SourceSQLite::Open(std::move(staging), loader);
}

}  // namespace SourceJet
