// Products keep the source's code whatever id they take, the rows that
// point at a code find the product of it, and a second product of one code
// is refused naming both, with the option for new ids on and off.
#include "converter/engine/UCodigoOrigem.h"

#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/engine/URecusaLinha.h"
#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

// A product of the row's CODIGO, named after it.
class TProdutoDeCodigo : public TProdutoVorn {
    DOV_ACTIVE_RECORD(TProdutoDeCodigo, TProdutoVorn)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        TProdutoVorn::CarregaOrigem(ds);
        UCodigoOrigem::DefineCodigoProduto(*this, ds.FieldByName("CODIGO").AsString());
        SetDescricao("PRODUTO " + ds.FieldByName("CODIGO").AsString());
        IdSubGrupo = 0;
    }
};

// Rows that point at a product by its code, as an order's items do; before
// each row, AntesDaLinha runs with the row's code.
class TRotinaQueAponta : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaQueAponta)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Itens"; }
    static inline std::function<void(const std::string&)> AntesDaLinha;

    void ImportarRegistro(TMemDataSet& dataSet) override {
        const std::string codigo = dataSet.FieldByName("CODIGO").AsString();
        if (AntesDaLinha) {
            AntesDaLinha(codigo);
        }
        try {
            UCodigoOrigem::IdProdutoReferido(*ConexaoDestino, codigo);
        } catch (const std::exception& e) {
            RecusaRegistro("Item: ", codigo, e);
        }
    }
};

class CodigoOrigemTest : public ::testing::Test {
protected:
    void SetUp() override {
        UParametrosVdr::Reinicia();
        GravarEstoque = false;
        // A product of the target's own, without a source code: the ids
        // the import gives start after it.
        auto proprio = TProdutoVorn::Create();
        proprio->SetDescricao("PRODUTO DA LOJA");
        proprio->IdSubGrupo = 0;
        proprio->Grava();
        ASSERT_EQ(proprio->IdProduto, 1);
    }
    void TearDown() override { UParametrosVdr::Reinicia(); }

    // The routine's rows of the codes, imported in one run.
    TResultadoImportacao Executa(TClasseRotina classe, TClasseLeitor leitor, const std::vector<std::string>& codigos) {
        TMemDataSet linhas;
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "CODIGO";
        defs[0].DataType = TFieldType::ftString;
        linhas.SetFieldDefs(defs);
        for (const std::string& codigo : codigos) {
            linhas.AppendRow({Variant(codigo)});
        }
        linhas.Open();
        auto rotina = classe->Cria(nullptr, leitor, &Db.Connection());
        TImportador importador(*rotina, Db.Connection());
        importador.ArquivoLog.clear();
        return importador.Executa(linhas);
    }
    // The product rows of the codes imported in one run.
    TResultadoImportacao Importa(const std::vector<std::string>& codigos) {
        return Executa(TImportProdutos::ClassInfo(), TProdutoDeCodigo::ClassInfo(), codigos);
    }
    // Rows pointing at the codes' products, imported in one run.
    TResultadoImportacao Aponta(const std::vector<std::string>& codigos) {
        return Executa(TRotinaQueAponta::ClassInfo(), nullptr, codigos);
    }
    std::string Alvo(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }
    std::optional<int32_t> Id(const std::string& codigo) { return UCodigoOrigem::IdProduto(Db.Connection(), codigo); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST(CodigoOrigem, ACodeIsKeptAsANumberColumnWouldTellItApart) {
    struct Caso {
        const char* Lido;
        const char* Guardado;
    };
    const Caso casos[] = {
        {"12", "12"},    {"0012", "12"},   {" 12 ", "12"}, {"+7", "7"},     {"000", "0"},
        {"-007", "-7"},  {"A12", "A12"},   {" a 1 ", "a 1"}, {"0A1", "0A1"}, {"", ""},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(UCodigoOrigem::Normaliza(caso.Lido), caso.Guardado) << '"' << caso.Lido << '"';
    }
}

// The code is read as a number only where it becomes the id.
TEST(CodigoOrigem, TheCodeIsTheIdOnlyWithTheOptionOffAndOnlyThenMustBeANumber) {
    TestSupport::TargetDatabase db;
    TestSupport::StartupServices servicos;
    struct Caso {
        bool NovoId;
        const char* Lido;
        int32_t Id;            // -1: refused
    };
    const Caso casos[] = {
        {true, "A12", 0}, {true, "0012", 0}, {false, "0012", 12}, {false, " 7 ", 7},
        {false, "A12", -1}, {false, "", -1}, {false, "99999999999", -1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Lido);
        GerarNovoIdProduto = caso.NovoId;
        auto produto = TProdutoVorn::Create();
        if (caso.Id < 0) {
            try {
                UCodigoOrigem::DefineCodigoProduto(*produto, caso.Lido);
                ADD_FAILURE() << "not refused";
            } catch (const EConvertError& e) {
                EXPECT_NE(std::string(e.what()).find('"' + std::string(SysUtils::Trim(caso.Lido)) + '"'),
                          std::string::npos)
                    << e.what();
            }
            continue;
        }
        UCodigoOrigem::DefineCodigoProduto(*produto, caso.Lido);
        EXPECT_EQ(produto->IdProduto, caso.Id);
        EXPECT_EQ(produto->IdProdutoPrincipal, caso.Id);
        EXPECT_EQ(produto->CodigoOrigem, SysUtils::Trim(caso.Lido));
        EXPECT_EQ(produto->Matricula, UCodigoOrigem::Normaliza(caso.Lido));
    }
    UParametrosVdr::Reinicia();
}

// New ids: the products are numbered after the target's own, and each
// code finds its product; a code that only differs by leading zeros is the
// same code and refused, naming both.
TEST_F(CodigoOrigemTest, WithNewIdsEachCodeFindsItsProductAndARepeatedCodeIsRefusedNamingBoth) {
    TResultadoImportacao r = Importa({"12", "7", "0012", "A1"});
    EXPECT_EQ(r.Gravadas, 3);
    ASSERT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(r.Recusadas[0].Linha, 3);
    EXPECT_EQ(r.Recusadas[0].Mensagem,
              "Produto: 0012 Mensagem: O código \"0012\" da origem é o mesmo do produto 2, gravado do código \"12\": "
              "um deles precisa de outro código");
    EXPECT_EQ(Alvo("SELECT LIST(IdProduto || ':' || DescComum || ':' || COALESCE(Matricula, '-'), ',') FROM "
                   "(SELECT * FROM TEstProduto ORDER BY IdProduto)"),
              "1:PRODUTO DA LOJA:-,2:PRODUTO 12:12,3:PRODUTO 7:7,4:PRODUTO A1:A1");
    EXPECT_EQ(Id("12"), 2);
    EXPECT_EQ(Id("0012"), 2);
    EXPECT_EQ(Id("7"), 3);
    EXPECT_EQ(Id(" A1 "), 4);
    // The target's own product 1 keeps no code: number 1 is none.
    EXPECT_EQ(Id("1"), std::nullopt);
    try {
        UCodigoOrigem::IdProdutoReferido(Db.Connection(), "999");
        FAIL() << "no refusal";
    } catch (const EReferenciaAusente& e) {
        EXPECT_STREQ(e.what(), "Produto de código 999 não encontrado no destino");
    }
    EXPECT_EQ(UCodigoOrigem::IdProdutoReferido(Db.Connection(), "012"), 2);
}

// Kept ids: "0012" and "12" would both be product 12; the second is
// refused before it writes over the first, and a text code cannot be an id.
TEST_F(CodigoOrigemTest, WithKeptIdsTheSecondOfOneNumberAndATextCodeAreRefusedNamingTheirCodes) {
    GerarNovoIdProduto = false;
    TResultadoImportacao r = Importa({"0012", "12", "A1", "30"});
    EXPECT_EQ(r.Gravadas, 2);
    ASSERT_EQ(r.Recusadas.size(), 2u);
    EXPECT_EQ(r.Recusadas[0].Mensagem,
              "Produto: 12 Mensagem: O código \"12\" da origem é o mesmo do produto 12, gravado do código \"0012\": "
              "um deles precisa de outro código");
    EXPECT_EQ(r.Recusadas[1].Mensagem.rfind("Produto: A1 Mensagem: O código do produto \"A1\" não é um número", 0),
              0u)
        << r.Recusadas[1].Mensagem;
    EXPECT_EQ(Alvo("SELECT LIST(IdProduto || ':' || DescComum || ':' || COALESCE(Matricula, '-'), ',') FROM "
                   "(SELECT * FROM TEstProduto ORDER BY IdProduto)"),
              "1:PRODUTO DA LOJA:-,12:PRODUTO 0012:12,30:PRODUTO 30:30");
    EXPECT_EQ(Id("12"), 12);
}

// A product imported before: importing its code again would leave the
// pointing rows two products to choose from.
TEST_F(CodigoOrigemTest, ACodeTheTargetHoldsFromAnEarlierImportIsRefusedAndTwoHoldersAreNeverChosenBetween) {
    EXPECT_EQ(Importa({"5"}).Gravadas, 1);
    TResultadoImportacao r = Importa({"05"});
    ASSERT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(r.Recusadas[0].Mensagem,
              "Produto: 05 Mensagem: O código \"05\" da origem é o mesmo do produto 2, gravado do código \"5\": "
              "um deles precisa de outro código");
    // Two products the target holds under one code (written past the
    // check): neither is taken.
    Db.Connection().ExecuteDirect("UPDATE TEstProduto SET Matricula = '5' WHERE IdProduto = 1");
    try {
        Id("5");
        FAIL() << "no refusal";
    } catch (const UCodigoOrigem::ECodigoRepetido& e) {
        EXPECT_STREQ(e.what(), "O código \"5\" da origem é de dois produtos do destino, 1 e 2: a linha não escolhe "
                               "um deles");
    }
}


// The codes are read once per import: a product another connection gives
// a code while the import runs is not seen by that import's later rows,
// and is seen by the next import.
TEST_F(CodigoOrigemTest, TheCodesAreReadOnceAnImportAndAnotherWriterIsSeenByTheNextImport) {
    ASSERT_EQ(Importa({"12"}).Gravadas, 1);
    std::unique_ptr<TSQLConnection> outra = Db.OpenSecondConnection();
    TRotinaQueAponta::AntesDaLinha = [&](const std::string& codigo) {
        if (codigo == "012") {
            // The target's own product 1 takes code 12 too, committed.
            outra->ExecuteDirect("UPDATE TEstProduto SET Matricula = '12' WHERE IdProduto = 1");
        }
    };
    TResultadoImportacao r = Aponta({"12", "012"});
    TRotinaQueAponta::AntesDaLinha = nullptr;
    EXPECT_EQ(r.Gravadas, 2);
    EXPECT_TRUE(r.Recusadas.empty()) << r.Recusadas[0].Mensagem;
    r = Aponta({"12"});
    ASSERT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(r.Recusadas[0].Mensagem,
              "Item: 12 Mensagem: O código \"12\" da origem é de dois produtos do destino, 1 e 2: a linha não "
              "escolhe um deles");
}

// A product refused at the last write of its row leaves its code free:
// the next row of the same code is written.
TEST_F(CodigoOrigemTest, AProductRefusedAtItsLastWriteLeavesItsCodeFreeForTheNextRow) {
    Db.Connection().ExecuteDirect("CREATE EXCEPTION E_PRODUTO_RECUSADO 'produto recusado'");
    Db.Connection().ExecuteDirect(
        "CREATE TRIGGER TESTPRODUTOEMPRESA_RECUSA FOR TEstProdutoEmpresa BEFORE INSERT AS BEGIN "
        "IF (EXISTS (SELECT 1 FROM TEstProduto P WHERE P.IdProduto = NEW.IdProduto AND "
        "P.DescComum = 'PRODUTO 40')) THEN EXCEPTION E_PRODUTO_RECUSADO; END");
    TResultadoImportacao r = Importa({"40", "040", "40"});
    EXPECT_EQ(r.Gravadas, 1);
    ASSERT_EQ(r.Recusadas.size(), 2u);
    EXPECT_EQ(r.Recusadas[0].Linha, 1);
    EXPECT_NE(r.Recusadas[0].Mensagem.find("produto recusado"), std::string::npos) << r.Recusadas[0].Mensagem;
    // The third row finds the second's product: its code is taken.
    EXPECT_EQ(r.Recusadas[1].Linha, 3);
    const std::string id = Alvo("SELECT IdProduto FROM TEstProduto WHERE DescComum = 'PRODUTO 040'");
    EXPECT_EQ(r.Recusadas[1].Mensagem, "Produto: 40 Mensagem: O código \"40\" da origem é o mesmo do produto " + id +
                                           ", gravado do código \"040\": um deles precisa de outro código");
    EXPECT_EQ(Alvo("SELECT LIST(DescComum || ':' || Matricula) FROM TEstProduto WHERE Matricula IS NOT NULL"),
              "PRODUTO 040:40");
    EXPECT_EQ(Id("40"), std::stoi(id));
}
