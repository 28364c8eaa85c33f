/*
 * Checks the sales order, service order, service object and commission routines on a real target:
 * what their clean-ups empty, how a repeated import is refused, and how a reader of the wrong
 * record is turned away. Rows built in memory go through a routine, which fills its reader class
 * from each row and writes the result. Most checks then read the returned counts and messages or
 * count rows in the target.
 */
#include "converter/engine/UImportPedidos.h"

#include "converter/engine/UComissionadoVorn.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/ULimpeza.h"
#include "converter/engine/UOrdemServicoTiposVorn.h"
#include "converter/engine/UOrdemServicoVorn.h"
#include "converter/engine/UPedidoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reads an order from the two columns that Pedidos builds, so the import can run without a real
// source. Gross and net totals are set equal, which leaves no discount between them.
class TPedidoTeste : public UPedidoVorn::TPedido {
    DOV_ACTIVE_RECORD(TPedidoTeste, UPedidoVorn::TPedido)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        IdPedido = ds.FieldByName("ID").AsInteger();
        TotalLiquido = ds.FieldByName("VALOR").AsCurrency();
        TotalBruto = TotalLiquido;
    }
};

// Builds an open data set with one row per pair of id and value. The values of a row go in by
// position, so their order must match the field definitions: {2, 20.5} becomes ID 2 and VALOR
// 20.5.
TMemDataSet Pedidos(const std::vector<std::pair<int, double>>& linhas) {
    TMemDataSet ds;
    std::vector<TFieldDef> defs(2);
    defs[0].Name = "ID";
    defs[0].DataType = TFieldType::ftInteger;
    defs[1].Name = "VALOR";
    defs[1].DataType = TFieldType::ftFloat;
    ds.SetFieldDefs(defs);
    for (const auto& [id, valor] : linhas) {
        ds.AppendRow({Variant(id), Variant(valor)});
    }
    ds.Open();
    return ds;
}

class ImportPedidosTest : public ::testing::Test {
protected:
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }
    // Each call makes a new importer over the same routine, so the result counts one run only.
    // Settings such as ArquivoLog must therefore be made again before Executa.
    TResultadoImportacao Importa(TRotinaImportacao& rotina, TMemDataSet& dados) {
        TImportador importador(rotina, Db.Connection());
        importador.ArquivoLog.clear();
        return importador.Executa(dados);
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ImportPedidosTest, EachRoutineNamesItselfAndWhatItsCleanUpEmpties) {
    // Tabelas is in the order of the clean-up's statements, and the vector comparison below fails
    // on a changed order as well as on a missing table. The service order list is the sales order
    // list with TORDEMSERVICO after it.
    struct Caso {
        TClasseRotina Rotina;
        const char* Descricao;
        std::vector<std::string> Tabelas;
    } casos[] = {
        {TImportComissionado::ClassInfo(), "Comissionado", {"TVDACOMISSIONADO"}},
        {TImportObjetos::ClassInfo(), "Objeto OS", {"TORDEMOBJETO"}},
        {TImportOrdemServico::ClassInfo(), "Ordem de Serviço",
         {"TVDAPRODUTOCOMISSIONADO", "TESTPRODUTOMOVIMENTO", "TREGREGISTROFORMA", "TREGREGISTRO", "TVDAPEDIDO",
          "TORDEMSERVICO"}},
        {TImportPedidoVenda::ClassInfo(), "Pedido de Venda",
         {"TVDAPRODUTOCOMISSIONADO", "TESTPRODUTOMOVIMENTO", "TREGREGISTROFORMA", "TREGREGISTRO", "TVDAPEDIDO"}},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.Rotina->Descricao(), caso.Descricao);
        // No reader class is needed here, as no row is imported.
        auto rotina = caso.Rotina->Cria(nullptr, nullptr, &Db.Connection());
        EXPECT_EQ(ULimpeza::TabelasApagadas(rotina->ComandosLimpeza()), caso.Tabelas) << caso.Descricao;
        // Every statement runs on the target as it stands.
        EXPECT_NO_THROW(rotina->Limpar()) << caso.Descricao;
    }
}

TEST_F(ImportPedidosTest, ASecondImportRefusesEveryOrderOnItsKeyUntilTheCleanUp) {
    auto rotina = TImportPedidoVenda::ClassInfo()->Cria(nullptr, TPedidoTeste::ClassInfo(), &Db.Connection());
    TMemDataSet dados = Pedidos({{1, 150}, {2, 20.5}});
    TResultadoImportacao primeira = Importa(*rotina, dados);
    EXPECT_EQ(primeira.Gravadas, 2);

    // The target still holds orders 1 and 2, so both rows collide on their key and are refused one
    // by one, without ending the import.
    TResultadoImportacao segunda = Importa(*rotina, dados);
    EXPECT_EQ(segunda.Gravadas, 0);
    ASSERT_EQ(segunda.Recusadas.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string inicio = "Pedido Venda: " + std::to_string(i + 1) + " Mensagem: ";
        // Searching backwards from position 0 can match only at the start, so this tests a prefix,
        // such as "Pedido Venda: 1 Mensagem: " for the first row.
        EXPECT_EQ(segunda.Recusadas[i].Mensagem.rfind(inicio, 0), 0u) << segunda.Recusadas[i].Mensagem;
        EXPECT_NE(segunda.Recusadas[i].Mensagem.find("TVDAPEDIDO"), std::string::npos);
    }
    // The refused orders left no second financial record.
    EXPECT_EQ(Conta("TRegRegistro"), 2);
    EXPECT_EQ(Conta("TRegRegistroForma"), 2);

    rotina->Limpar();
    TResultadoImportacao terceira = Importa(*rotina, dados);
    EXPECT_EQ(terceira.Gravadas, 2);
    EXPECT_EQ(Conta("TVdaPedido"), 2);
    // Two again and not four: the clean-up also took the financial records of the first import,
    // not just its orders.
    EXPECT_EQ(Conta("TRegRegistro"), 2);
}

TEST_F(ImportPedidosTest, AReaderOfAnotherRecordRefusesTheRow) {
    struct Caso {
        TClasseRotina Rotina;
        TClasseLeitor Leitor;
        const char* Mensagem;
    } casos[] = {
        {TImportPedidoVenda::ClassInfo(), TComissionadoVorn::ClassInfo(),
         "A classe TComissionadoVorn não é um leitor de pedidos"},
        {TImportOrdemServico::ClassInfo(), TPedidoTeste::ClassInfo(),
         "A classe TPedidoTeste não é um leitor de ordens de serviço"},
        {TImportObjetos::ClassInfo(), TPedidoTeste::ClassInfo(),
         "A classe TPedidoTeste não é um leitor de objetos de OS"},
        {TImportComissionado::ClassInfo(), TObjetoOSVorn::ClassInfo(),
         "A classe TObjetoOSVorn não é um leitor de comissionados"},
    };
    TMemDataSet dados = Pedidos({{1, 10}});
    for (const auto& caso : casos) {
        auto rotina = caso.Rotina->Cria(nullptr, caso.Leitor, &Db.Connection());
        try {
            // Called without the importer, which would list the refusal in its result, so the
            // exception itself reaches the test. ADD_FAILURE does not stop the test, and the
            // remaining cases still run.
            rotina->ImportarRegistro(dados);
            ADD_FAILURE() << caso.Mensagem;
        } catch (const DovException& e) {
            EXPECT_STREQ(e.what(), caso.Mensagem);
        }
    }
}
