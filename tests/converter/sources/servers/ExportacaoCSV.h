#pragma once
// What the tests of the CSV export drivers share: export files written as
// the shop systems write them (code page 850, ";" between fields, every
// field in double quotes or none), the user's data sources in a file of the
// test's own, and a look at the rows a driver's import left in the target.

#include "platform/LeitorCSV.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ExportacaoCSV {

// The user's ODBC data sources in a file of the test's own folder.
inline void OdbcIniEm(const std::string& pasta) {
    std::string ini = pasta + "/odbc.ini";
    std::ofstream(ini, std::ios::app).close();
    setenv("ODBCINI", ini.c_str(), 1);
}

// UTF-8 text in code page 850 (the OEM code page the exports are written
// in); a character the code page lacks becomes "?".
inline std::string Oem850(std::string_view utf8) {
    static const std::map<std::string, char> tabela = [] {
        std::map<std::string, char> t;
        for (int b = 0x80; b < 0x100; ++b) {
            std::string texto;
            LeitorCSV::ParaUtf8(LeitorCSV::TCodigoPagina::OEM850, std::string(1, char(b)), texto);
            t.emplace(texto, char(b));
        }
        return t;
    }();
    std::string saida;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n == 1) {
            saida += char(c);
        } else {
            auto achado = tabela.find(std::string(utf8.substr(i, n)));
            saida += achado == tabela.end() ? '?' : achado->second;
        }
        i += n;
    }
    return saida;
}

// One record: each field in double quotes (inner ones doubled) when
// aspas, else as it is; ";" between them.
inline std::string Registro(const std::vector<std::string>& campos, bool aspas = true) {
    std::string linha;
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i) {
            linha += ';';
        }
        if (!aspas) {
            linha += campos[i];
            continue;
        }
        linha += '"';
        for (char c : campos[i]) {
            linha += c;
            if (c == '"') {
                linha += '"';
            }
        }
        linha += '"';
    }
    return linha;
}

// A record of the named columns (the others empty), in the columns' order.
inline std::vector<std::string> Campos(const std::vector<std::string>& colunas,
                                       const std::map<std::string, std::string>& valores) {
    std::vector<std::string> campos;
    for (const std::string& coluna : colunas) {
        auto achado = valores.find(coluna);
        campos.push_back(achado == valores.end() ? "" : achado->second);
    }
    return campos;
}

// Writes the bytes as they are.
inline void Grava(const std::string& caminho, std::string_view bytes) {
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    saida.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace ExportacaoCSV
