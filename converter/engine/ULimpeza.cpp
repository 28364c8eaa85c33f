#include "converter/engine/ULimpeza.h"

#include "converter/engine/UGatilhosDesligados.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace ULimpeza {

namespace {

// "ALTER TRIGGER name INACTIVE" / "... ACTIVE": the trigger's name and the
// state asked for; false for any other statement.
bool ComandoDeGatilho(const std::string& comando, std::string& nome, bool& ativo) {
    static const std::regex padrao(R"(^\s*alter\s+trigger\s+([A-Za-z][A-Za-z0-9_$]*)\s+(active|inactive)\s*;?\s*$)",
                                   std::regex::icase);
    std::smatch partes;
    if (!std::regex_match(comando, partes, padrao)) {
        return false;
    }
    nome = partes[1].str();
    std::string estado = partes[2].str();
    ativo = estado.size() == 6;  // "active"; "inactive" has eight letters
    std::transform(nome.begin(), nome.end(), nome.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return true;
}

// Switches the triggers on again. When a switch fails inside the open
// transaction, it is tried again outside it, so the transaction is rolled
// back first and its work is lost: the failure's text is answered then
// (empty when nothing was lost).
std::string ReativaGatilhos(TSQLConnection& conexao, std::vector<std::string>& desligados) {
    std::string perda;
    while (!desligados.empty()) {
        std::string nome = desligados.back();
        desligados.pop_back();
        try {
            UGatilhosDesligados::Altera(conexao, nome, true);
        } catch (const std::exception& e) {
            // The transaction may be gone with the failure: try outside it.
            if (conexao.InTransaction()) {
                conexao.Rollback();
                if (perda.empty()) {
                    perda = e.what();
                }
            }
            UGatilhosDesligados::Altera(conexao, nome, true);
        }
    }
    return perda;
}

}  // namespace

std::vector<std::string> TabelasApagadas(const std::vector<std::string>& comandos) {
    static const std::regex padrao(R"(^\s*delete\s+from\s+([A-Za-z][A-Za-z0-9_$]*)(\s.*)?;?\s*$)",
                                   std::regex::icase);
    std::vector<std::string> tabelas;
    for (const std::string& comando : comandos) {
        std::smatch partes;
        if (!std::regex_match(comando, partes, padrao)) {
            continue;
        }
        std::string tabela = partes[1].str();
        std::transform(tabela.begin(), tabela.end(), tabela.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (std::find(tabelas.begin(), tabelas.end(), tabela) == tabelas.end()) {
            tabelas.push_back(tabela);
        }
    }
    return tabelas;
}

std::string Pergunta(const std::string& nome, const std::vector<std::string>& comandos) {
    std::string texto = "Deseja remover todos os registros de " + nome + " do banco de destino ?";
    std::vector<std::string> tabelas = TabelasApagadas(comandos);
    if (tabelas.empty()) {
        return texto;
    }
    texto += "\r\nSerão apagados os registros das tabelas:";
    // Three names a line keep the dialog narrow.
    for (size_t i = 0; i < tabelas.size(); ++i) {
        texto += i % 3 == 0 ? "\r\n" : ", ";
        texto += tabelas[i];
    }
    return texto;
}

void Executa(TSQLConnection& conexao, const std::vector<std::string>& comandos) {
    bool propria = !conexao.InTransaction();
    if (propria) {
        conexao.StartTransaction();
    }
    std::vector<std::string> desligados;
    try {
        for (const std::string& comando : comandos) {
            std::string nome;
            bool ativo = false;
            if (ComandoDeGatilho(comando, nome, ativo)) {
                UGatilhosDesligados::Altera(conexao, nome, ativo);
                auto it = std::find(desligados.begin(), desligados.end(), nome);
                if (ativo && it != desligados.end()) {
                    desligados.erase(it);
                } else if (!ativo && it == desligados.end()) {
                    desligados.push_back(nome);
                }
                continue;
            }
            conexao.ExecuteDirect(comando);
        }
        if (propria) {
            conexao.Commit();
        }
    } catch (...) {
        if (propria && conexao.InTransaction()) {
            conexao.Rollback();
        }
        ReativaGatilhos(conexao, desligados);
        throw;
    }
    // The deletes were not committed when switching a trigger on cost the
    // transaction: that is a failed clean-up, never a success.
    std::string perda = ReativaGatilhos(conexao, desligados);
    if (!perda.empty()) {
        throw Exception("A limpeza foi desfeita: " + perda);
    }
}

}  // namespace ULimpeza
