// What "Limpar registros" asks before it runs: the question names every
// table the routine's clean-up deletes from, as the statements give them.
#include "converter/engine/ULimpeza.h"

#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UImportUsuarios.h"
#include "platform/SqlExpr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(LimpezaTest, TheTablesDeletedFromInOrderEachOnceInCapitals) {
    const std::vector<std::string> comandos = {
        "alter trigger testprodutomovimento_all_af inactive",
        "Update TEstProdutoMovimento Set IDMOVIMENTOORIGEM = null where IdMovimentoOrigem is not null",
        "delete from testprodutomovimento",
        "SET GENERATOR TRecDocumento_Gen TO 0",
        "Delete From TEstProduto",
        "DELETE FROM TEstProdutoMovimento",
        "  DELETE FROM TEstLote WHERE Vencido = 'S'",
    };
    EXPECT_EQ(ULimpeza::TabelasApagadas(comandos),
              (std::vector<std::string>{"TESTPRODUTOMOVIMENTO", "TESTPRODUTO", "TESTLOTE"}));
    EXPECT_EQ(ULimpeza::Pergunta("Teste", {}), "Deseja remover todos os registros de Teste do banco de destino ?");
}

namespace {

// The table names the question lists after its heading line.
std::set<std::string> Nomeadas(const std::string& pergunta) {
    std::set<std::string> nomes;
    const std::string cabeca = "tabelas:";
    size_t at = pergunta.find(cabeca);
    if (at == std::string::npos) {
        return nomes;
    }
    std::string resto = pergunta.substr(at + cabeca.size());
    std::string nome;
    for (char c : resto) {
        if (c == ',' || c == ' ' || c == '\r' || c == '\n') {
            if (!nome.empty()) {
                nomes.insert(nome);
            }
            nome.clear();
        } else {
            nome += c;
        }
    }
    if (!nome.empty()) {
        nomes.insert(nome);
    }
    return nomes;
}

}  // namespace

TEST(LimpezaTest, EachRoutinesQuestionNamesEveryTableItsCleanUpEmpties) {
    TSQLConnection destino;
    struct Case {
        TClasseRotina rotina;
        std::vector<std::string> tabelas;  // among those named
    } cases[] = {
        {TImportSubGrupos::ClassInfo(), {"TESTSUBGRUPO", "TESTPRODUTO", "TESTPRODUTOMOVIMENTO"}},
        {TImportGrupos::ClassInfo(), {"TESTGRUPO", "TESTSUBGRUPO", "TESTPRODUTO"}},
        {TImportMarcas::ClassInfo(), {"TESTMARCA", "TESTPRODUTO", "TNFNPRODUTO"}},
        {TImportProdutos::ClassInfo(), {"TESTPRODUTO", "TESTPRODUTOFORNECEDOR", "TESTSOLICITACAO"}},
        {TImportFornecedores::ClassInfo(), {"TPAGFORNECEDOR", "TPAGDOCUMENTO", "TCTALANCAMENTO"}},
        {TImportPagar::ClassInfo(), {"TPAGDOCUMENTO", "TRECDEBITOCLIENTE", "TESTTIPOOPERACAO"}},
        {TImportReceber::ClassInfo(), {"TRECDOCUMENTO", "TRECPARCELA", "TFINADQUIRENTE"}},
        {TImportClientes::ClassInfo(), {"TGERPESSOA"}},
        {TImportUsuarios::ClassInfo(), {"TGERUSUARIO", "TGERACESSO", "TGERMODULOLIBERADO"}},
        {TImportCheque::ClassInfo(), {"TRECCHEQUE"}},
        {TImportClasses::ClassInfo(), {"TESTCLASSE"}},
    };
    for (const Case& c : cases) {
        auto rotina = c.rotina->Cria(nullptr, nullptr, &destino);
        const std::vector<std::string> comandos = rotina->ComandosLimpeza();
        const std::string pergunta = ULimpeza::Pergunta(c.rotina->Descricao(), comandos);
        EXPECT_EQ(pergunta.rfind("Deseja remover todos os registros de " + c.rotina->Descricao() +
                                     " do banco de destino ?\r\nSerão apagados os registros das tabelas:\r\n",
                                 0),
                  0u)
            << pergunta;
        const std::set<std::string> nomeadas = Nomeadas(pergunta);
        for (const std::string& tabela : c.tabelas) {
            EXPECT_TRUE(nomeadas.count(tabela)) << c.rotina->Nome << ": " << tabela << "\n" << pergunta;
        }
        // Every table of the clean-up is named, none left out.
        const std::vector<std::string> apagadas = ULimpeza::TabelasApagadas(comandos);
        EXPECT_EQ(nomeadas, std::set<std::string>(apagadas.begin(), apagadas.end())) << c.rotina->Nome;
    }
}
