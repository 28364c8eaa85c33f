// Makes a database of the demo folder: a new Firebird file with the
// statements of a script run into it. Sample sources default to character
// set UTF8, so that they can hold any text a shop system may have stored;
// the demo target is made with the ERP's WIN1252. An existing file is left
// as it is unless the script is newer.
//
//     veredor_banco_amostra <script.sql> <database file> [character set]

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "uso: %s <script.sql> <banco.fdb> [charset]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path script = argv[1];
    const fs::path banco = argv[2];
    const std::string charset = argc == 4 ? argv[3] : "UTF8";
    try {
        if (fs::exists(banco) && fs::last_write_time(banco) >= fs::last_write_time(script)) {
            return 0;
        }
        fs::create_directories(fs::absolute(banco).parent_path());
        // Built beside the target and renamed into place: an interrupted run
        // leaves no half-made database behind.
        fs::path provisorio = banco;
        provisorio += ".novo";
        fs::remove(provisorio);
        {
            TSQLConnection conexao;
            conexao.Params().SetValue("DataBase", provisorio.string());
            // The embedded engine checks no password; the user names the owner.
            conexao.Params().SetValue("User_Name", "SYSDBA");
            conexao.CreateDatabase(charset);
            DovSqlScript::RunScriptFile(conexao, script.string());
            conexao.Close();
        }
        fs::rename(provisorio, banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
