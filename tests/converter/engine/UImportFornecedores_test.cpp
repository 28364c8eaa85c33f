#include "converter/engine/UImportFornecedores.h"

#include "converter/engine/UFornecedorVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TSourceConnection* OrigemVista = nullptr;
TSQLConnection* DestinoVisto = nullptr;

// A supplier of the row's ID; it notes the connections it was given.
class TFornecedorTeste : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorTeste, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        OrigemVista = ConexaoOrigem;
        DestinoVisto = ConexaoDestino;
        IdFornecedor = ds.FieldByName("ID").AsInteger();
        Nome = "FORNECEDOR " + std::to_string(IdFornecedor);
        if (IdFornecedor == 5) {
            Endereco->IdCidade = 424242;  // no such city
            Endereco->CEP.clear();
        }
    }
};

class ImportFornecedoresTest : public ::testing::Test {
protected:
    std::string Importa(int id) {
        TMemDataSet linha;
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        linha.SetFieldDefs(defs);
        linha.AppendRow({Variant(id)});
        linha.Open();
        auto rotina = TImportFornecedores::ClassInfo()->Cria(&Origem, TFornecedorTeste::ClassInfo(), &Db.Connection());
        try {
            rotina->ImportarRegistro(linha);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TSourceConnection Origem;
};

}  // namespace

TEST(ImportFornecedores, Descriptions) {
    EXPECT_EQ(TImportFornecedores::ClassInfo()->Descricao(), "Fornecedores");
    EXPECT_EQ(TImportProdutoFornecedor::ClassInfo()->Descricao(), "Histósrico Produtos Fornecedor");
}

TEST_F(ImportFornecedoresTest, TheReaderGetsBothConnectionsAndAFailedSaveNamesTheSupplier) {
    ASSERT_EQ(Importa(3), "");
    EXPECT_EQ(OrigemVista, &Origem);
    EXPECT_EQ(DestinoVisto, &Db.Connection());
    EXPECT_EQ(Importa(5), "Fornecedor: 5 Mensagem: Cidade não localizada !!! (Id: 424242)");
    EXPECT_EQ(Conta("TPagFornecedor"), 1);
    // The product-supplier routine takes product-supplier readers only.
    auto rotina = TImportProdutoFornecedor::ClassInfo()->Cria(nullptr, TFornecedorTeste::ClassInfo(), &Db.Connection());
    TMemDataSet vazio;
    EXPECT_THROW(rotina->ImportarRegistro(vazio), DovException);
}

TEST_F(ImportFornecedoresTest, TheCleanUpsEmptyTheirTables) {
    ASSERT_EQ(Importa(3), "");
    auto& c = Db.Connection();
    c.ExecuteDirect("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 3, 'X')");
    TImportProdutoFornecedor::ClassInfo()->Cria(nullptr, nullptr, &c)->Limpar();
    EXPECT_EQ(Conta("TEstProdutoFornecedor"), 0);
    EXPECT_EQ(Conta("TPagFornecedor"), 1);
    TImportFornecedores::ClassInfo()->Cria(nullptr, nullptr, &c)->Limpar();
    EXPECT_EQ(Conta("TPagFornecedor"), 0);
}
