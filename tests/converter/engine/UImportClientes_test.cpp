/*
 * Imports clients one source row at a time through TImportClientes and checks the stored person,
 * the defaults and the error text. The importer is given a reader class, and the readers defined
 * here turn the row's id into a particular situation: a bad registration, a repeated document, a
 * failing reader or an ordinary client. Importa runs one row and turns an exception into its
 * message, so an empty string means success.
 */
#include "converter/engine/UImportClientes.h"

#include "converter/engine/UClienteVorn.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A reader of a one-column source row "ID": the client's id and, by id,
// what the test needs.
class TClienteTeste : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteTeste, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        // The base reader runs first, so the values assigned below have the last word.
        UClienteVorn::TCliente::LoadFromDataSet(ds);
        // The id is set before the switch so that a failure in case 4 can still be reported with
        // its key.
        IdCliente = ds.FieldByName("ID").AsInteger();
        Nome = "CLIENTE " + std::to_string(IdCliente);
        switch (IdCliente) {
            case 1:  // a legal person whose registration is wrong for its state
                Pessoa = 0;
                SetRGIE("00130000018");
                RG = ::RG("123", "SSP", TDateTime());
                EnderecosCliente->Principal().IdCidade = 3998;
                break;
            case 2:  // the document of client 3's person, already there
            case 3:
                CPFCNPJ = "52998224725";
                break;
            case 4:
                throw Exception("coluna ilegível");
            default:
                break;
        }
    }
};

// A reader that maps nothing.
class TClienteVazio : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteVazio, UClienteVorn::TCliente)
};

class ImportClientesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        Linha.SetFieldDefs(defs);
    }

    // Imports one row of the given id; the failure's message, or "".
    std::string Importa(int id, TClasseLeitor leitor = TClienteTeste::ClassInfo()) {
        Linha.EmptyDataSet();
        Linha.AppendRow({Variant(id)});
        Linha.Open();
        // Each call makes a new importer, so only the database carries over from one row to the
        // next. Cria stands outside the try: an exception from it would escape instead of being
        // returned as text.
        auto rotina = TImportClientes::ClassInfo()->Cria(nullptr, leitor, &Db.Connection());
        try {
            rotina->ImportarRegistro(Linha);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    std::string Coluna(const std::string& coluna, int id) {
        return SelectValueParams("SELECT " + coluna + " FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString();
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TMemDataSet Linha;
};

}  // namespace

TEST_F(ImportClientesTest, DescriptionAndCleanUp) {
    EXPECT_EQ(TImportClientes::ClassInfo()->Descricao(), "Clientes");
    ASSERT_EQ(Importa(5), "");
    auto rotina = TImportClientes::ClassInfo()->Cria(nullptr, TClienteTeste::ClassInfo(), &Db.Connection());
    rotina->Limpar();
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TGerPessoa", {}).AsInteger(), 0);
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TRecClienteEndereco", {}).AsInteger(), 0);
}

TEST_F(ImportClientesTest, ARegistrationThatFailsIsDroppedWithTheIdentityDocument) {
    // The import succeeds although the registration is wrong: the client is kept, while RGIE and
    // the identity document's issuer "SSP" end up blank.
    ASSERT_EQ(Importa(1), "");
    EXPECT_EQ(Coluna("Nome", 1), "CLIENTE 1");
    EXPECT_EQ(Coluna("RGIE", 1), "");
    EXPECT_EQ(Coluna("OrgaoExpedidor", 1), "");
    EXPECT_EQ(Coluna("indIEDest", 1), "9");
}

TEST_F(ImportClientesTest, ARowThatStillFailsIsReportedOnceWithItsKey) {
    // Client 3 must go in first: client 2 carries the same CPF, and the refusal depends on finding
    // it already stored.
    ASSERT_EQ(Importa(3), "");
    std::string erro = Importa(2);
    // A result of 0 from rfind with position 0 means the text starts with this prefix; more may
    // follow it.
    EXPECT_EQ(erro.rfind("Cliente: 2 Mensagem: Cliente já cadastrado !!!", 0), 0u) << erro;
    // Searching from position 1 skips the opening "Cliente: ", so a hit would mean that the key
    // was added twice.
    EXPECT_EQ(erro.find("Cliente: ", 1), std::string::npos) << erro;  // one line
    // A stored client 2 would be named "CLIENTE 2"; the blank shows that no such row was kept.
    EXPECT_EQ(Coluna("Nome", 2), "");

    // A failure of the reader itself is reported the same way.
    EXPECT_EQ(Importa(4), "Cliente: 4 Mensagem: coluna ilegível");
}

TEST_F(ImportClientesTest, AReaderThatMapsNothingSavesTheDefaults) {
    // This reader ignores the source id 0, and the client is stored under the first free id, 1.
    ASSERT_EQ(Importa(0, TClienteVazio::ClassInfo()), "");
    EXPECT_EQ(Coluna("Nome", 1), "NAO IDENTIFICADO");
    EXPECT_EQ(Coluna("Pessoa", 1), "F");
    EXPECT_EQ(Coluna("Ativo", 1), "S");
    EXPECT_EQ(Coluna("indIEDest", 1), "9");
    EXPECT_EQ(Coluna("RegimeTributario", 1), "1");
    EXPECT_EQ(Coluna("Usuario", 1), "IMPORTACAO");
}

TEST_F(ImportClientesTest, OnlyClientReadersAreAccepted) {
    // The class is refused when the row is imported, not when the importer is created; otherwise
    // Importa could not return the message.
    EXPECT_NE(Importa(5, TEmpresa::ClassInfo()).find("não é um leitor de clientes"), std::string::npos);
}

TEST_F(ImportClientesTest, BuscaPessoaFindsPersonsById) {
    ASSERT_EQ(Importa(5), "");
    TClienteRec achado;
    EXPECT_TRUE(UClienteVorn::BuscaPessoa(5, achado));
    EXPECT_EQ(achado.Id, 5);
    EXPECT_EQ(achado.Nome, "CLIENTE 5");
    // Client 5 takes the default branch of the reader, which sets no document.
    EXPECT_EQ(achado.CPFCNPJ, "");
    TClienteRec nenhum;
    // A miss returns false and leaves the new record at id 0 with an empty name.
    EXPECT_FALSE(UClienteVorn::BuscaPessoa(77, nenhum));
    EXPECT_EQ(nenhum.Id, 0);
    EXPECT_EQ(nenhum.Nome, "");
}
