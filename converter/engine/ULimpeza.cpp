/*
 * Runs a list of clean-up statements as one unit and builds the questions asked beforehand from
 * that same list. Two regular expressions sort the statements: deletes yield a table and
 * condition, which are turned into a SELECT COUNT, and trigger switches are tracked so that they
 * can be undone. The questions go from the parsed deletes to counts per table and then to
 * Portuguese text, so they must be built before Executa runs. Executa owns the transaction only if
 * none was open, and switches back on the triggers it left off whether the statements succeed or
 * fail.
 */
#include "converter/engine/ULimpeza.h"

#include "converter/engine/UGatilhosDesligados.h"
#include "foundation/DovFirebird.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <regex>
#include <string_view>

namespace ULimpeza {

namespace {

// "ALTER TRIGGER name INACTIVE" / "... ACTIVE": the trigger's name and the
// state asked for; false for any other statement.
bool ComandoDeGatilho(const std::string& comando, std::string& nome, bool& ativo) {
    // The pattern must cover the whole statement, with one unquoted name and at most one closing
    // semicolon. Anything else, such as an ALTER TRIGGER that also changes the body, is not taken
    // as a switch and Executa runs it as an ordinary statement.
    static const std::regex padrao(R"(^\s*alter\s+trigger\s+([A-Za-z][A-Za-z0-9_$]*)\s+(active|inactive)\s*;?\s*$)",
                                   std::regex::icase);
    std::smatch partes;
    if (!std::regex_match(comando, partes, padrao)) {
        return false;
    }
    // Capitals make the name comparable: Executa looks it up in its list of switched-off triggers,
    // and the list may spell it differently in its INACTIVE and ACTIVE statements.
    nome = SysUtils::UpperCase(partes[1].str());
    std::string estado = partes[2].str();
    ativo = estado.size() == 6;  // "active"; "inactive" has eight letters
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
        // The name leaves the list before the attempt, so the loop moves on to the next trigger
        // after a retry. Triggers come back in the reverse of the order they were switched off.
        desligados.pop_back();
        try {
            UGatilhosDesligados::Altera(conexao, nome, true);
        } catch (const std::exception& e) {
            // The transaction may be gone with the failure: try outside it.
            if (conexao.InTransaction()) {
                conexao.Rollback();
                // Only the first failure is kept, since that is the one that cost the transaction;
                // after the rollback the later switches run with none open.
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

namespace {

// "DELETE FROM name [condition]": the table (in capitals) and what follows
// its name (an alias, the condition), without a closing semicolon.
bool ComandoDeApagar(const std::string& comando, std::string& tabela, std::string& resto) {
    // The second group starts at the blank after the table name and is lazy, so the closing
    // semicolon and blanks stay out of it; [\s\S] lets a condition span several lines. "delete
    // from tvdapedido where ID > 5;" gives TVDAPEDIDO and " where ID > 5".
    static const std::regex padrao(R"(^\s*delete\s+from\s+([A-Za-z][A-Za-z0-9_$]*)(\s[\s\S]*?)?\s*;?\s*$)",
                                   std::regex::icase);
    std::smatch partes;
    if (!std::regex_match(comando, partes, padrao)) {
        return false;
    }
    tabela = SysUtils::UpperCase(partes[1].str());
    // Kept as written, leading blank included: Conta joins it straight to the table name, and
    // changing its case would alter text literals in the condition. It is empty when nothing
    // follows the name.
    resto = partes[2].str();
    return true;
}

// How the question names the rows of a table: one and many.
struct TNomeTabela {
    std::string_view Tabela;
    std::string_view Um;
    std::string_view Varios;
};

// Tabela must be in capitals, because DescreveApagados compares it exactly with the name
// ComandoDeApagar produced. A table left out of this list still works, but is described only as
// "registro" or "registros".
constexpr TNomeTabela kNomes[] = {
    {"TESTPRODUTO", "produto", "produtos"},
    {"TESTPRODUTOMOVIMENTO", "movimento de estoque", "movimentos de estoque"},
    {"TESTPRODUTOMOVIMENTOLOTE", "movimento de lote", "movimentos de lote"},
    {"TESTPRODUTOLOTE", "lote de produto", "lotes de produtos"},
    {"TESTPRODUTOLOTESALDOMENSAL", "saldo mensal de lote", "saldos mensais de lotes"},
    {"TESTPRODUTOSALDOMENSAL", "saldo mensal de produto", "saldos mensais de produtos"},
    {"TESTAJUSTEPRECOPRODUTO", "ajuste de preço", "ajustes de preço"},
    {"TESTSOLICITACAO", "solicitação de compra", "solicitações de compra"},
    {"TESTPRODUTOFORNECEDOR", "produto de fornecedor", "produtos de fornecedores"},
    {"TESTPRODUTOCOMPOSICAO", "componente de produto", "componentes de produtos"},
    {"TESTGRUPO", "grupo", "grupos"},
    {"TESTSUBGRUPO", "sub-grupo", "sub-grupos"},
    {"TESTMARCA", "marca", "marcas"},
    {"TESTCLASSE", "classe", "classes"},
    {"TNFNNOTA", "nota de entrada", "notas de entrada"},
    {"TNFNPRODUTO", "item de nota de entrada", "itens de notas de entrada"},
    {"TGERPESSOA", "pessoa (cliente)", "pessoas (clientes)"},
    {"TPAGFORNECEDOR", "fornecedor", "fornecedores"},
    {"TPAGDOCUMENTO", "conta a pagar", "contas a pagar"},
    {"TPAGPARCELA", "parcela a pagar", "parcelas a pagar"},
    {"TPAGBAIXA", "baixa de conta a pagar", "baixas de contas a pagar"},
    {"TPAGBAIXAPARCELA", "baixa de parcela a pagar", "baixas de parcelas a pagar"},
    {"TRECDOCUMENTO", "conta a receber", "contas a receber"},
    {"TRECPARCELA", "parcela a receber", "parcelas a receber"},
    {"TRECBAIXA", "baixa de conta a receber", "baixas de contas a receber"},
    {"TRECBAIXAPARCELA", "baixa de parcela a receber", "baixas de parcelas a receber"},
    {"TRECDEBITOCLIENTE", "débito de cliente", "débitos de clientes"},
    {"TFINADQUIRENTE", "adquirente", "adquirentes"},
    {"TFINBANDEIRA_ADQUIRENTE", "bandeira de adquirente", "bandeiras de adquirentes"},
    {"TRECCHEQUE", "cheque", "cheques"},
    {"TCOLLANCAMENTO", "lançamento de colaborador", "lançamentos de colaboradores"},
    {"TCTALANCAMENTO", "lançamento de conta", "lançamentos de contas"},
    {"TCTAAGENDAMENTO", "agendamento de conta", "agendamentos de contas"},
    {"TGERUSUARIO", "usuário", "usuários"},
    {"TGERACESSO", "acesso de usuário", "acessos de usuários"},
    {"TGERAUTONOMIAS", "autonomia de usuário", "autonomias de usuários"},
    {"TPDVFUNCOESUSUARIO", "função de PDV de usuário", "funções de PDV de usuários"},
    {"TPDVFINALIZADORA", "finalizadora de PDV", "finalizadoras de PDV"},
    {"TPDVTECLAS", "tecla de PDV", "teclas de PDV"},
    {"TGERMODULOLIBERADO", "módulo liberado", "módulos liberados"},
    {"TVDACOMISSIONADO", "comissionado", "comissionados"},
    {"TVDAPRODUTOCOMISSIONADO", "comissão de item", "comissões de itens"},
    {"TORDEMOBJETO", "objeto de OS", "objetos de OS"},
    {"TORDEMSERVICO", "ordem de serviço", "ordens de serviço"},
    {"TVDAPEDIDO", "pedido", "pedidos"},
    {"TREGREGISTRO", "registro financeiro", "registros financeiros"},
    {"TREGREGISTROFORMA", "forma de registro financeiro", "formas de registros financeiros"},
};

// 1234567 as "1.234.567".
std::string ComMilhares(int64_t valor) {
    std::string digitos = std::to_string(valor < 0 ? -valor : valor);
    std::string texto;
    for (size_t i = 0; i < digitos.size(); ++i) {
        // A dot goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For 1234567 that happens at i = 1 (six left) and i = 4 (three left);
        // the i > 0 test keeps 123 from becoming ".123".
        if (i > 0 && (digitos.size() - i) % 3 == 0) {
            texto += '.';
        }
        texto += digitos[i];
    }
    return valor < 0 ? "-" + texto : texto;
}

int64_t Conta(TSQLConnection& conexao, const std::string& tabela, const std::string& resto) {
    TSQLQuery consulta(&conexao);
    // With parameter checking off, a colon inside the condition, as in a time literal, is not
    // taken for a query parameter.
    consulta.SetParamCheck(false);
    consulta.SQL().SetText("SELECT COUNT(*) FROM " + tabela + resto);
    consulta.Open();
    // COUNT(*) without grouping answers one row even for an empty table, so the field is read with
    // no end-of-data test.
    return consulta.Fields(0).AsLargeInt();
}

}  // namespace

std::vector<std::string> TabelasApagadas(const std::vector<std::string>& comandos) {
    std::vector<std::string> tabelas;
    for (const std::string& comando : comandos) {
        std::string tabela;
        std::string resto;
        if (!ComandoDeApagar(comando, tabela, resto)) {
            continue;
        }
        // A linear search in a plain vector keeps the order of first appearance, which a sorted
        // set would lose.
        if (std::find(tabelas.begin(), tabelas.end(), tabela) == tabelas.end()) {
            tabelas.push_back(tabela);
        }
    }
    return tabelas;
}

// Runs one COUNT query for each delete, so its cost grows with the list and with the conditions. A
// failing query raises to the caller. Trigger switches and other statements are skipped, and
// nothing is changed in the database.
std::vector<TApagados> Apagados(TSQLConnection& conexao, const std::vector<std::string>& comandos) {
    std::vector<TApagados> apagados;
    for (const std::string& comando : comandos) {
        std::string tabela;
        std::string resto;
        if (!ComandoDeApagar(comando, tabela, resto)) {
            continue;
        }
        // The delete's own text after its table: what is counted is what
        // it deletes.
        const int64_t quantidade = Conta(conexao, tabela, resto);
        auto it = std::find_if(apagados.begin(), apagados.end(),
                               [&tabela](const TApagados& a) { return a.Tabela == tabela; });
        if (it == apagados.end()) {
            apagados.push_back({tabela, quantidade});
        } else {
            // Two deletes on one table with different conditions share an entry: counts of 3 and 5
            // are reported as 8, at the position of the first.
            it->Quantidade += quantidade;
        }
    }
    return apagados;
}

std::string DescreveApagados(const TApagados& apagados) {
    std::string nome;
    for (const TNomeTabela& n : kNomes) {
        if (n.Tabela == apagados.Tabela) {
            // Only a count of exactly 1 takes the singular; zero takes the plural. An entry of
            // TVDAPEDIDO with 2500 rows becomes "2.500 pedidos (TVDAPEDIDO)".
            nome = std::string(apagados.Quantidade == 1 ? n.Um : n.Varios);
            break;
        }
    }
    if (nome.empty()) {
        nome = apagados.Quantidade == 1 ? "registro" : "registros";
    }
    return ComMilhares(apagados.Quantidade) + " " + nome + " (" + apagados.Tabela + ")";
}

std::string Pergunta(const std::string& nome, const std::vector<std::string>& comandos, TSQLConnection& conexao) {
    std::string texto = "Deseja remover todos os registros de " + nome + " do banco de destino ?";
    // A list without any recognised delete gets the bare question. It must not reach the "Não há
    // registros a apagar." answer below, which is for deletes that were counted and found no rows.
    if (TabelasApagadas(comandos).empty()) {
        return texto;
    }
    std::string perdas;
    for (const TApagados& apagados : Apagados(conexao, comandos)) {
        if (apagados.Quantidade > 0) {
            perdas += "\r\n" + DescreveApagados(apagados);
        }
    }
    if (perdas.empty()) {
        return texto + "\r\nNão há registros a apagar.";
    }
    return texto + "\r\nSerão apagados:" + perdas;
}

std::string PerguntaReimportacao(const std::string& nome, const std::vector<std::string>& comandos,
                                 const std::string& tabela, TSQLConnection& conexao) {
    // Only the imported table's deletes are counted: the others would scan
    // tables (the stock movements) the question does not name.
    const std::string alvo = SysUtils::UpperCase(tabela);
    // Whole statements are kept, not just the table name, so that Apagados still counts by each
    // delete's own condition.
    std::vector<std::string> doAlvo;
    for (const std::string& comando : comandos) {
        std::string apagada;
        std::string resto;
        if (ComandoDeApagar(comando, apagada, resto) && apagada == alvo) {
            doAlvo.push_back(comando);
        }
    }
    // The filtered list names a single table, so Apagados answers at most one entry, with the
    // counts of its deletes already added. The loop returns the question for it, or falls through
    // to the empty text when the count is zero or no delete names the table.
    for (const TApagados& apagados : Apagados(conexao, doAlvo)) {
        if (apagados.Quantidade == 0) {
            continue;
        }
        return "O banco de destino já tem " + DescreveApagados(apagados) + " de uma importação de " + nome +
               ".\r\nImportar de novo grava esses registros outra vez; para substituí-los, use antes "
               "\"Limpar registros\".\r\nDeseja importar mesmo assim ?";
    }
    return {};
}

void Executa(TSQLConnection& conexao, const std::vector<std::string>& comandos) {
    // With no dependencies the empty routine name is never used, and a refused delete raises its
    // original exception.
    Executa(conexao, comandos, std::string(), {});
}

void Executa(TSQLConnection& conexao, const std::vector<std::string>& comandos, const std::string& rotina,
             const std::vector<TDependencia>& dependencias) {
    // Decides who ends the transaction: when the caller already had one open, the commit is left
    // to the caller, and so is the rollback of a failed statement.
    bool propria = !conexao.InTransaction();
    if (propria) {
        conexao.StartTransaction();
    }
    // Holds the triggers this run has switched off and not yet switched on again, each once; both
    // exits hand it to ReativaGatilhos.
    std::vector<std::string> desligados;
    try {
        for (const std::string& comando : comandos) {
            std::string nome;
            bool ativo = false;
            if (ComandoDeGatilho(comando, nome, ativo)) {
                // The switch comes before the bookkeeping, so a switch that raises leaves the list
                // as it was.
                UGatilhosDesligados::Altera(conexao, nome, ativo);
                auto it = std::find(desligados.begin(), desligados.end(), nome);
                // An ACTIVE in the statements removes the trigger from the list, so it is not
                // switched on a second time at the end. A repeated INACTIVE adds nothing. For
                // INACTIVE, INACTIVE, ACTIVE on one trigger the list holds one name, one name,
                // then none.
                if (ativo && it != desligados.end()) {
                    desligados.erase(it);
                } else if (!ativo && it == desligados.end()) {
                    desligados.push_back(nome);
                }
                continue;
            }
            try {
                conexao.ExecuteDirect(comando);
            } catch (const std::exception& e) {
                // The first dependency whose constraint matches gives the message, so the order of
                // the list decides. Errors that match none are rethrown unchanged. Either
                // exception still passes through the outer handler, which rolls back and restores
                // the triggers.
                for (const TDependencia& dependencia : dependencias) {
                    if (IsConstraintViolation(e, dependencia.Restricao)) {
                        throw Exception("A limpeza de " + rotina + " não pode ser feita antes da limpeza de " +
                                        dependencia.Rotina + ": há registros de " + dependencia.Rotina +
                                        " que dependem destes. Execute antes a limpeza de " + dependencia.Rotina +
                                        ".");
                    }
                }
                throw;
            }
        }
        if (propria) {
            // The commit comes before the triggers are switched on, so a failing switch cannot
            // undo deletes made in a transaction of this run.
            conexao.Commit();
        }
    } catch (...) {
        // The rollback must precede ReativaGatilhos, so that the switches do not run inside the
        // failed transaction. InTransaction is asked again because the failure may already have
        // ended it.
        if (propria && conexao.InTransaction()) {
            conexao.Rollback();
        }
        // The answer is ignored here because the failure being handled is rethrown anyway and
        // already tells the caller that the clean-up did not happen.
        ReativaGatilhos(conexao, desligados);
        throw;
    }
    // The deletes were not committed when switching a trigger on cost the
    // transaction: that is a failed clean-up, never a success.
    std::string perda = ReativaGatilhos(conexao, desligados);
    // A non-empty text means the caller's transaction was rolled back by ReativaGatilhos. Raising
    // keeps the caller from carrying on as if its earlier work were still pending.
    if (!perda.empty()) {
        throw Exception("A limpeza foi desfeita: " + perda);
    }
}

}  // namespace ULimpeza
