#include "converter/engine/UImportFornecedores.h"

#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UImportPagar.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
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

// The same supplier, whose id is the source's own number.
class TFornecedorNumerado : public TFornecedorTeste {
    DOV_ACTIVE_RECORD(TFornecedorNumerado, TFornecedorTeste)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        TFornecedorTeste::CarregaOrigem(ds);
        NumeroDaOrigem = true;
    }
};

// A payable of the source's supplier number in the row's ID.
class TPagarDoFornecedor : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TPagarDoFornecedor, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdFornecedor = ds.FieldByName("ID").AsInteger();
        Documento = "DUP " + std::to_string(IdFornecedor);
        Emissao = SysUtils::EncodeDate(2026, 3, 1);
        Valor = Currency(100);
        AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 1), Currency(100)));
    }
};

class ImportFornecedoresTest : public ::testing::Test {
protected:
    std::string Importa(int id) { return Importa(TImportFornecedores::ClassInfo(), TFornecedorTeste::ClassInfo(), id); }
    std::string Importa(TClasseRotina classeRotina, TClasseLeitor leitor, int id) {
        TMemDataSet linha;
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        linha.SetFieldDefs(defs);
        linha.AppendRow({Variant(id)});
        linha.Open();
        auto rotina = classeRotina->Cria(&Origem, leitor, &Db.Connection());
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

// A supplier whose source number the target cannot keep (0) gets a new
// one, and a payable that names it by the source's number follows it
// there; a reader whose ids are not the source's notes nothing, and the
// next suppliers' import starts without the notes.
TEST_F(ImportFornecedoresTest, APayableFollowsItsSupplierToTheNumberTheImportGaveIt) {
    UFornecedorVorn::EsqueceRenumerados();
    ASSERT_EQ(Importa(3), "");
    ASSERT_EQ(Importa(TImportFornecedores::ClassInfo(), TFornecedorNumerado::ClassInfo(), 0), "");
    const int novo = SelectValueParams("SELECT MAX(IdFornecedor) FROM TPagFornecedor", {}).AsInteger();
    EXPECT_NE(novo, 0);
    EXPECT_NE(novo, 3);
    EXPECT_EQ(UFornecedorVorn::NumeroNoDestino(0), novo);
    EXPECT_EQ(UFornecedorVorn::NumeroNoDestino(3), 3);
    ASSERT_EQ(Importa(TImportPagar::ClassInfo(), TPagarDoFornecedor::ClassInfo(), 0), "");
    EXPECT_EQ(SelectValueParams("SELECT IdFornecedor FROM TPagDocumento WHERE Documento = 'DUP 0'", {}).AsInteger(),
              novo);

    // A new id drawn by a reader that keeps no source number is no note.
    UFornecedorVorn::EsqueceRenumerados();
    ASSERT_EQ(Importa(0), "");
    EXPECT_EQ(UFornecedorVorn::NumeroNoDestino(0), 0);
    UFornecedorVorn::Renumerado(0, novo);
    auto rotina = TImportFornecedores::ClassInfo()->Cria(&Origem, TFornecedorTeste::ClassInfo(), &Db.Connection());
    rotina->Iniciar();
    EXPECT_EQ(UFornecedorVorn::NumeroNoDestino(0), 0);
}
