// Makes a sample source database for the demo folder: a new Firebird file
// (character set UTF8, so that the sample can hold any text a shop system
// may have stored) with the statements of a script run into it. An existing
// file is left as it is unless the script is newer.
//
//     veredor_banco_amostra <script.sql> <database file>

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s <script.sql> <banco.fdb>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path script = argv[1];
    const fs::path banco = argv[2];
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
            conexao.CreateDatabase("UTF8");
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
