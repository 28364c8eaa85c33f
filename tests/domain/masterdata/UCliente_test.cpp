/*
 * Checks how a client is validated, saved, loaded and searched, mostly by writing through the
 * object and reading the rows back with direct SQL. A save validates first, then writes the person
 * row with its addresses and company link; a load, or a lookup by document or registration, fills
 * an object from what was stored. The fixture puts a database and the start-up services in place
 * before each test body runs. Later tests cover two objects holding the same client, and a client
 * built from a participant of a fiscal document.
 */
#include "domain/masterdata/UCliente.h"

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reads one column of one row as text. The column, table and key names are joined into the SQL
// because identifiers cannot be bound as parameters; the id is bound. By default it looks in the
// person table.
std::string Coluna(const std::string& coluna, int id, const std::string& tabela = "TGerPessoa",
                   const std::string& chave = "IdPessoa") {
    return SelectValueParams("SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = ?", {id}).AsString();
}

// Returns the query's single value as an integer, for the COUNT queries below. Values bind to the
// question marks in order, and a query without any can leave the list out.
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}

// A client on a fresh target with the start-up's services in place.
class ClienteTest : public ::testing::Test {
protected:
    // A legal person in Cuiabá (MT) with the given registration.
    std::unique_ptr<TCliente> Juridica(const std::string& ie, uint8_t indIEDest) {
        auto cliente = TCliente::Create();
        // Pessoa is 0 for a legal person, stored as "J", and 1 for a natural one, stored as "F".
        cliente->Pessoa = 0;
        cliente->Nome = "EMPRESA CLIENTE";
        cliente->RGIE = ie;
        cliente->indIEDest = indIEDest;
        cliente->EnderecosCliente->Principal().IdCidade = 3998;
        return cliente;
    }

    // Members are built in declaration order and destroyed in reverse, so the database is there
    // before the services and outlives them. Keep this order.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ClienteTest, StateRegistrationRules) {
    // One client and the error codes its validation must give. In memory indIEDest is 0 for a
    // contributor, 1 for exempt and 2 for a non-contributor.
    struct Caso {
        const char* nome;
        uint8_t pessoa;
        const char* ie;
        uint8_t indIEDest;
        std::vector<int> erros;
    };
    // Code 1 is an invalid registration and code 2 a non-contributor that has one. "00130000018"
    // differs from the valid "00130000019" in its last digit, so with kind 2 it earns both codes,
    // while the same values on a natural person earn none.
    const Caso casos[] = {
        {"exempt legal person", 0, "ISENTO", 1, {}},
        {"valid registration of a contributor", 0, "00130000019", 0, {}},
        {"valid registration of a non-contributor", 0, "00130000019", 2, {2}},
        {"invalid registration of a non-contributor", 0, "00130000018", 2, {1, 2}},
        {"natural person's registration is never checked", 1, "00130000018", 2, {}},
    };
    for (const Caso& caso : casos) {
        auto cliente = Juridica(caso.ie, caso.indIEDest);
        // Juridica always sets a legal person, so the kind of the case has to be put in place
        // before Validate runs.
        cliente->Pessoa = caso.pessoa;
        bool valido = cliente->Validate();
        std::vector<int> codigos;
        // Codes are gathered in the list's own order, so the comparison below fixes their order
        // and number as well as their values.
        for (int i = 0; i < cliente->ErrorList().Count(); ++i) {
            codigos.push_back(cliente->ErrorList().GetItem(i).Code);
        }
        EXPECT_EQ(valido, caso.erros.empty()) << caso.nome;
        EXPECT_EQ(codigos, caso.erros) << caso.nome;
    }
    // The same values as the third case, which gives code 2 alone, so the exception carries
    // exactly that one message. Save reports a failed validation by throwing, not by returning
    // false.
    auto cliente = Juridica("00130000019", 2);
    try {
        cliente->Save();
        FAIL() << "saved a registered non-contributor";
    } catch (const EValidationError& e) {
        EXPECT_STREQ(e.what(), "Cliente com Inscrição Estadual deve ser definido como CONTRIBUINTE!");
    }
    // The refusal comes before the insert, so the person table is still empty.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa"), 0);
}

TEST_F(ClienteTest, DuplicateDocumentsAreRefusedWhileTheParameterIsOn) {
    auto primeiro = TCliente::CreateComDocumento("MARIA", "529.982.247-25");
    ASSERT_TRUE(primeiro->Save());
    int id = primeiro->IdCliente;
    // The duplicate search has to leave out the client's own row, or no saved client could be
    // saved a second time.
    EXPECT_TRUE(primeiro->Save());  // the client itself again

    // The first document was given with punctuation and this one without, so the match must be
    // made on the digits.
    auto segundo = TCliente::CreateComDocumento("OUTRA MARIA", "52998224725");
    try {
        segundo->Save();
        FAIL() << "a second client with the same document was saved";
    } catch (const EValidationError& e) {
        // The message describes the client already stored, not the one being saved: its id padded
        // with zeros to six digits, its name MARIA and its document as digits.
        EXPECT_EQ(std::string(e.what()), "Cliente já cadastrado !!!\r\nCódigo..:" + StrZero(id, 6) +
                                             "\r\nNome....:MARIA\r\nCPF/CNPJ:52998224725");
    }

    // With the parameter off, the very object that was refused can be saved, so the failed attempt
    // must not leave it in a state that blocks an insert.
    GravaParametro(TParametroEnum::CliImpedeCpfCnpjDuplicado, false);
    EXPECT_TRUE(segundo->Save());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa WHERE CPFCNPJ = '52998224725'"), 2);
}

// A document longer than its column (20 characters) is not cut to another
// person's: the save refuses it naming the column, and writes nothing.
TEST_F(ClienteTest, ADocumentLongerThanItsColumnIsRefusedNamingTheColumn) {
    struct TCaso {
        const char* Documento;
        const char* Recusa;  // nullptr: saved as its digits
    };
    const TCaso casos[] = {
        {"529.982.247-25", nullptr},
        {"11.222.333/0001-81", nullptr},
        {"12345678901234567890", nullptr},
        {"123456789012345678901", "coluna CPFCNPJ com 21 caracteres, mais que os 20 que ela guarda"},
        {"1234567890123456789012", "coluna CPFCNPJ com 22 caracteres, mais que os 20 que ela guarda"},
        {"123456789012345678901234567890123456789012345678901234567890",
         "coluna CPFCNPJ com 60 caracteres, mais que os 20 que ela guarda"},
    };
    // With the duplicate check off, a refusal can come only from the column's length. Otherwise
    // the 21-digit document, if cut to 20, would equal the one saved just before it and could be
    // refused as a duplicate instead.
    GravaParametro(TParametroEnum::CliImpedeCpfCnpjDuplicado, false);
    for (const TCaso& caso : casos) {
        // Clients saved by earlier cases stay in the table, so a refusal is checked against the
        // count taken here and not against zero.
        const int antes = Conta("SELECT COUNT(*) FROM TGerPessoa");
        auto cliente = TCliente::CreateComDocumento("CLIENTE", caso.Documento);
        if (caso.Recusa == nullptr) {
            EXPECT_NO_THROW(cliente->Save()) << caso.Documento;
            // The column holds digits: "529.982.247-25" is stored as the 11 characters
            // 52998224725. The limit of 20 applies to that form.
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa WHERE CPFCNPJ = ?", {OnlyNumbers(caso.Documento)}), 1)
                << caso.Documento;
            continue;
        }
        try {
            cliente->Save();
            ADD_FAILURE() << caso.Documento << " was saved";
        } catch (const DovException& e) {
            EXPECT_EQ(std::string(e.what()), caso.Recusa);
        }
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa"), antes) << caso.Documento;
    }
}

TEST_F(ClienteTest, SavedClientRowsColumnByColumn) {
    auto cliente = TCliente::Create();
    // A caller may choose the id. It is kept when no row uses it yet, as the check after the save
    // shows.
    cliente->IdCliente = 50;
    cliente->Nome = "  JOAO DA SILVA  ";
    cliente->Fantasia = "JOAO";
    cliente->CPFCNPJ = "529.982.247-25";
    cliente->RG = RG("12.345-6", "SSP", TDateTime());
    // Must not reach the table. For a natural person the RGIE column takes the digits of RG
    // instead, so "12.345-6" is stored as "123456".
    cliente->RGIE = "IGNORADO";
    cliente->Contato.Nome = "ANA";
    cliente->Contato.FoneResidencial = "6533330000";
    cliente->Vendedor.Nome = "PEDRO";
    cliente->Vendedor.Email = "p@x.com";
    // A reference into the client's address list, so the assignments below change the client
    // itself; it must not be used after the client is gone.
    TEndereco& principal = cliente->EnderecosCliente->Principal();
    principal.Endereco = "RUA A";
    principal.Bairro = "CENTRO";
    principal.IdCidade = 3998;
    principal.Telefone = "6533221100";
    // Detalhe hands out the client's own tax detail, which the client's Save writes to its own
    // table under the same id.
    cliente->Detalhe<TContribuinte>().SegmentosMercadoria = {"05"};
    ASSERT_TRUE(cliente->Save());

    EXPECT_EQ(cliente->IdCliente, 50);  // a free id chosen by the caller stays
    EXPECT_EQ(cliente->State, rsEditing);
    struct Esperado {
        const char* coluna;
        const char* valor;
    };
    // Several values are derived rather than copied. The name is trimmed, the document reduced to
    // digits, and the kind left at its default is written as "9". No CEP was given, so the city's
    // is used.
    const Esperado colunas[] = {
        {"Pessoa", "F"},        {"Nome", "JOAO DA SILVA"},    {"Fantasia", "JOAO"},
        {"CPFCNPJ", "52998224725"}, {"RGIE", "123456"},       {"OrgaoExpedidor", "SSP"},
        {"indIEDest", "9"},     {"RegimeTributario", "1"},    {"Ativo", "S"},
        {"Cliente", "S"},       {"PreCadastro", "N"},         {"Contato", "ANA"},
        {"ContatoFone", "6533330000"}, {"VendedorNome", "PEDRO"}, {"VendedorEmail", "p@x.com"},
        {"Endereco", "RUA A"},  {"Numero", ""},               {"Bairro", "CENTRO"},
        {"IdCidade", "3998"},   {"CEP", "78.005-000"},        {"Fone", "6533221100"},
        {"Usuario", "IMPORTACAO"},
    };
    for (const Esperado& e : colunas) {
        EXPECT_EQ(Coluna(e.coluna, 50), e.valor) << e.coluna;
    }
    // The update time depends on when the test runs, so only its presence is checked.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa WHERE IdPessoa = 50 AND DataAtualizacao IS NOT NULL"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEmpresa WHERE IdCliente = 50 AND Empresa = 1"), 1);
    // A missing number is stored differently in the two tables: empty in the person row, "S/N" in
    // the address row.
    EXPECT_EQ(Coluna("Numero", 50, "TRecClienteEndereco", "IdCliente"), "S/N");
    EXPECT_EQ(Coluna("Tipo", 50, "TRecClienteEndereco", "IdCliente"), "1");
    EXPECT_EQ(Coluna("SegmentosMercadoria", 50, "TFisContribuinte"), "05");
}

TEST_F(ClienteTest, NamesDocumentsAndCodesAsStored) {
    // No name.
    auto semNome = TCliente::Create();
    // A client without a name is still valid; the save puts a fixed text in the column.
    ASSERT_TRUE(semNome->Save());
    EXPECT_EQ(Coluna("Nome", semNome->IdCliente), "NAO IDENTIFICADO");

    // A legal person's RGIE column holds the registration.
    auto juridica = Juridica("ISENTO", 1);
    ASSERT_TRUE(juridica->Save());
    EXPECT_EQ(Coluna("RGIE", juridica->IdCliente), "ISENTO");
    EXPECT_EQ(Coluna("Pessoa", juridica->IdCliente), "J");
    // Stored codes differ from the values in memory: 1 (exempt) is written as "2", and 2
    // (non-contributor) as "9".
    EXPECT_EQ(Coluna("indIEDest", juridica->IdCliente), "2");

    // A stored code outside "1", "2", "9" reads as a non-contributor.
    ExecSQL("UPDATE TGerPessoa SET indIEDest = '7', RegimeTributario = 'X' WHERE IdPessoa = " +
            std::to_string(juridica->IdCliente));
    // The row was changed by direct SQL, so the values checked next must come from the table. The
    // unknown kind '7' falls back to 2 and the unknown tax regime 'X' to 0, without an error.
    auto lido = TCliente::Localiza(juridica->IdCliente);
    ASSERT_NE(lido, nullptr);
    EXPECT_EQ(lido->indIEDest, 2);
    EXPECT_EQ(lido->RegimeTributario, 0);
    EXPECT_EQ(lido->Pessoa, 0);
    EXPECT_EQ(lido->State, rsEditing);
}

TEST_F(ClienteTest, SetRGIESetsTheContributorKind) {
    struct Caso {
        const char* texto;
        const char* rgie;
        uint8_t indIEDest;
    };
    // The text is trimmed first, so two blanks count as no registration and give kind 2. The
    // exempt word is recognised in lower case but kept as typed, and other text makes a
    // contributor.
    const Caso casos[] = {{"", "", 2}, {"  ", "", 2}, {"isento", "isento", 1}, {" 131234567 ", "131234567", 0}};
    for (const Caso& caso : casos) {
        auto cliente = TCliente::Create();
        cliente->SetRGIE(caso.texto);
        EXPECT_EQ(cliente->RGIE, caso.rgie);
        EXPECT_EQ(cliente->indIEDest, caso.indIEDest) << caso.texto;
    }
}

TEST_F(ClienteTest, LoadReadsTheClientBack) {
    auto cliente = TCliente::CreateComDocumento("EMPRESA X", "11.222.333/0001-81");
    cliente->SetRGIE("ISENTO");
    cliente->IdCentroCusto = 4;
    cliente->EnderecosCliente->Principal().Endereco = "AV B";
    cliente->EnderecosCliente->Principal().IdCidade = 3998;
    ASSERT_TRUE(cliente->Save());

    auto lido = TCliente::Create();
    lido->Load(cliente->IdCliente);
    EXPECT_EQ(lido->Nome, "EMPRESA X");
    // The kind of person was never set here; it follows from the 14 digits of the document.
    EXPECT_EQ(lido->Pessoa, 0);
    // Stored as digits, the document is read back with its punctuation.
    EXPECT_EQ(lido->CPFCNPJ, "11.222.333/0001-81");
    EXPECT_EQ(lido->RGIE, "ISENTO");
    EXPECT_EQ(lido->indIEDest, 1);
    EXPECT_EQ(lido->IdCentroCusto, 4);
    EXPECT_EQ(lido->Endereco().Endereco, "AV B");
    EXPECT_EQ(lido->Endereco().GetCidade().Nome, "CUIABÁ");

    EXPECT_TRUE(lido->CarregaPorCPFCNPJ("11222333000181"));
    // A text longer than the column simply finds nothing here, whereas saving one raises an
    // exception.
    EXPECT_FALSE(TCliente::Create()->CarregaPorCPFCNPJ("99999999999999999999999999"));
    // The two ways of loading treat a missing id differently: Localiza returns nullptr, while Load
    // throws ERecordNotFound with the id in its message.
    EXPECT_EQ(TCliente::Localiza(9999), nullptr);
    try {
        TCliente::Create()->Load(9999);
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Cliente 9999 não encontrado!");
    }
}

TEST_F(ClienteTest, RegistrationLookupTriesItsForms) {
    auto cliente = Juridica("00130000019", 0);
    ASSERT_TRUE(cliente->Save());
    // The stored text, the same without its leading zeros, and a punctuated form whose digits are
    // 00130000019 must all reach one client.
    for (const char* forma : {"00130000019", "130000019", "0013.000.001-9"}) {
        auto achado = TCliente::Create();
        EXPECT_TRUE(achado->CarregaPorRGIE(forma)) << forma;
        EXPECT_EQ(achado->IdCliente, cliente->IdCliente);
    }
    EXPECT_FALSE(TCliente::Create()->CarregaPorRGIE(""));
    // A blank registration in the table is the trap for the next lookup: a text without digits
    // would match this row if it were searched for as an empty string.
    ExecSQL("UPDATE TGerPessoa SET RGIE = '' WHERE IdPessoa = " + std::to_string(cliente->IdCliente));
    EXPECT_FALSE(TCliente::Create()->CarregaPorRGIE("ISENTO"));  // no digits: no match with a blank one
    EXPECT_FALSE(TCliente::Create()->CarregaPorRGIE("555"));
}

TEST_F(ClienteTest, SavingRewritesEveryAddress) {
    auto cliente = TCliente::Create();
    cliente->Nome = "CLIENTE";
    auto entrega = TEndereco::CreateDoTipo(3);
    entrega->Endereco = "RUA DA ENTREGA";
    cliente->EnderecosCliente->AdicionaEndereco(std::move(entrega));
    ASSERT_TRUE(cliente->Save());
    int id = cliente->IdCliente;
    // Two rows, because the main address is written even though nothing was filled in, beside the
    // delivery address.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = ?", {id}), 2);

    // A second main address replaces the first.
    auto outroPrincipal = TEndereco::CreateDoTipo(1);
    outroPrincipal->Endereco = "RUA NOVA";
    // A client has one main address, so adding another of type 1 takes over its place and the call
    // returns 0. The pointer was moved into the list and is null afterwards.
    EXPECT_EQ(cliente->EnderecosCliente->AdicionaEndereco(std::move(outroPrincipal)), 0);
    ASSERT_TRUE(cliente->Save());
    // Still two rows: a save replaces the client's address rows instead of adding to them.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = ?", {id}), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = ? AND Tipo = 1", {id}), 1);
    EXPECT_EQ(SelectValueParams("SELECT Endereco FROM TRecClienteEndereco WHERE IdCliente = ? AND Tipo = 1", {id})
                  .AsString(),
              "RUA NOVA");

    auto lido = TCliente::Localiza(id);
    // Enderecos lists the addresses other than the main one, which is reached through Endereco, so
    // two rows give a count of one.
    EXPECT_EQ(lido->Enderecos().Count(), 1);
    EXPECT_EQ(lido->Enderecos().GetEndereco(0).Endereco, "RUA DA ENTREGA");
    EXPECT_EQ(lido->Endereco().Endereco, "RUA NOVA");
}

TEST_F(ClienteTest, SmallOperations) {
    auto cliente = TCliente::Create();
    cliente->Nome = "LOJA";
    cliente->Fantasia = "LOJA";
    // The trade name is added in brackets only when it differs from the name.
    EXPECT_EQ(cliente->NomeComFantasia(), "LOJA");
    cliente->Fantasia = "CANTINHO";
    EXPECT_EQ(cliente->NomeComFantasia(), "LOJA (CANTINHO)");
    cliente->IdCliente = 8;
    EXPECT_EQ(cliente->ToString(), "Cliente LOJA (ID: 8)");
    TClienteRec rec;
    cliente->ToClienteRec(rec);
    EXPECT_EQ(rec.Id, 8);
    EXPECT_EQ(rec.Nome, "LOJA (CANTINHO)");

    cliente->EnderecosCliente->Principal().Telefone = "6533221100";
    cliente->Vendedor.FoneComercial = " 6533221100 ";
    cliente->Contato.FoneCelular = "65999990000";
    std::vector<std::string> fones = cliente->ListaTelefones();
    // Three numbers were set, but two are equal once the blanks are trimmed, so they are listed
    // once.
    ASSERT_EQ(fones.size(), 2u);

    cliente->InscProdutor = "P1";
    cliente->RGIE = "ISENTO";
    // The producer's registration wins over RGIE when both are filled in.
    EXPECT_EQ(cliente->GetIE(), "P1");
    EXPECT_TRUE(cliente->GetCreditoOutorgado());  // a client without a tax profile
}

TEST_F(ClienteTest, LoadedCopiesFollowTheSavedOne) {
    auto cliente = TCliente::Create();
    cliente->Nome = "ANTES";
    ASSERT_TRUE(cliente->Save());
    // A second object for the same client, loaded while the name was still ANTES.
    auto copia = TCliente::Localiza(cliente->IdCliente);
    auto outraClasse = TCliente::Localiza(cliente->IdCliente + 1);  // none: nullptr
    EXPECT_EQ(outraClasse, nullptr);

    cliente->Nome = "DEPOIS";
    ASSERT_TRUE(cliente->Save());
    // Nothing reloaded the copy: saving one object also brings other loaded objects of the same
    // client up to date.
    EXPECT_EQ(copia->Nome, "DEPOIS");
}

TEST_F(ClienteTest, LimpaTakesTheParameters) {
    // Both parameters differ from what Create gives, so the checks can tell its defaults from the
    // values Limpa reads. An id of 7 both turns the specific condition on and becomes IdCondicao.
    GravaParametro(TParametroEnum::RecIdCondicaoEspecifica, 7);
    GravaParametro(TParametroEnum::CliCompraNoCheque, false);
    auto cliente = TCliente::Create();
    EXPECT_FALSE(cliente->CondicaoEspecifica);  // Create alone keeps its defaults
    cliente->Limpa();
    EXPECT_TRUE(cliente->CondicaoEspecifica);
    EXPECT_EQ(cliente->IdCondicao, 7);
    EXPECT_FALSE(cliente->FormaCheque);
    EXPECT_TRUE(cliente->FormaCartao);
    EXPECT_TRUE(cliente->GeraComissao);
    EXPECT_EQ(cliente->DocIdentificacao, "RG/IE");
    EXPECT_EQ(cliente->LimiteCredito.Tipo, "UNICO");
}

// ---------------------------------------------------------------------------
// Data kept across loads and saves

TEST_F(ClienteTest, LookingItselfUpAgainKeepsItsAddresses) {
    struct Caso {
        const char* nome;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*procura)(TCliente&);
    };
    const Caso casos[] = {
        {"by document", [](TCliente& c) { return c.CarregaPorCPFCNPJ("11222333000181"); }},
        {"by registration", [](TCliente& c) { return c.CarregaPorRGIE("00130000019"); }},
    };
    auto cliente = Juridica("00130000019", 0);
    cliente->CPFCNPJ = "11222333000181";
    auto entrega = TEndereco::CreateDoTipo(3);
    entrega->Endereco = "RUA DA ENTREGA";
    cliente->EnderecosCliente->AdicionaEndereco(std::move(entrega));
    ASSERT_TRUE(cliente->Save());
    int id = cliente->IdCliente;
    for (const Caso& caso : casos) {
        auto lido = TCliente::Localiza(id);
        ASSERT_EQ(lido->Enderecos().Count(), 1) << caso.nome;
        // The object already holds this id when the lookup finds it again. Its address list must
        // be filled anew, not emptied and then skipped because the id has not changed.
        ASSERT_TRUE(caso.procura(*lido)) << caso.nome;
        EXPECT_EQ(lido->IdCliente, id) << caso.nome;
        EXPECT_EQ(lido->Enderecos().Count(), 1) << caso.nome << ": the addresses are read again";
        // Since a save rewrites the address rows from memory, a list lost in the lookup would
        // delete the delivery address from the table.
        ASSERT_TRUE(lido->Save());
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = ?", {id}), 2) << caso.nome;
    }
}

TEST_F(ClienteTest, AnAddressWithoutCepKeepsTheCityCepInThePersonRow) {
    auto cliente = TCliente::Create();
    cliente->Nome = "SEM CEP";
    cliente->EnderecosCliente->Principal().IdCidade = 3998;
    auto entrega = TEndereco::CreateDoTipo(3);
    entrega->Endereco = "RUA DA ENTREGA";
    cliente->EnderecosCliente->AdicionaEndereco(std::move(entrega));
    ASSERT_TRUE(cliente->Save());
    int id = cliente->IdCliente;
    // With no CEP in the main address, the person row takes the one of city 3998, while both
    // address rows keep theirs null.
    std::string cepDaCidade = Coluna("CEP", id);
    EXPECT_EQ(OnlyNumbers(cepDaCidade), "78005000");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = ? AND CEP IS NOT NULL", {id}), 0)
        << "an empty CEP is stored empty, not as its blank mask";

    auto lido = TCliente::Localiza(id);
    EXPECT_EQ(lido->Endereco().CEP, "");
    ASSERT_TRUE(lido->Save());
    // The address is loaded with an empty CEP, so the second save has to derive the city's again
    // and not overwrite it with a blank.
    EXPECT_EQ(Coluna("CEP", id), cepDaCidade);
}

TEST_F(ClienteTest, AFailedLoadFailsAgain) {
    auto cliente = TCliente::Create();
    EXPECT_THROW(cliente->Load(9999), ERecordNotFound);
    // The failed load must not leave 9999 in the object, or the next call could take that id as
    // already loaded and return without throwing.
    EXPECT_EQ(cliente->IdCliente, 0);
    EXPECT_THROW(cliente->Load(9999), ERecordNotFound) << "the same id is looked up again";
}

TEST_F(ClienteTest, ANewPersonRowCarriesTheRegistrationDateItHolds) {
    auto cliente = TCliente::Create();
    cliente->Nome = "ANTIGO";
    cliente->DataCadastro = SysUtils::EncodeDateTime(2001, 2, 3, 4, 5, 6, 0);
    ASSERT_TRUE(cliente->Save());
    int id = cliente->IdCliente;
    // The first ten characters are the date part; the time is left out of the comparison.
    EXPECT_EQ(Coluna("DataCadastro", id).substr(0, 10), SysUtils::DateToStr(SysUtils::EncodeDate(2001, 2, 3)));

    // A later save keeps the stored date.
    cliente->DataCadastro = SysUtils::EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
    ASSERT_TRUE(cliente->Save());
    EXPECT_EQ(Coluna("DataCadastro", id).substr(0, 10), SysUtils::DateToStr(SysUtils::EncodeDate(2001, 2, 3)));

    auto novo = TCliente::Create();
    novo->Nome = "NOVO";
    ASSERT_TRUE(novo->Save());
    EXPECT_EQ(Coluna("DataCadastro", novo->IdCliente).substr(0, 10), SysUtils::DateToStr(SysUtils::Date()))
        << "now, unless a reader set it";
}

// ---------------------------------------------------------------------------
// A client from a fiscal document's participant

TEST_F(ClienteTest, ClientFromAParticipant) {
    TParticipante empresa;
    empresa.Nome = "Loja do Centro";
    empresa.CNPJCPF = "11222333000181";
    empresa.IE = " 00130000019 ";
    empresa.IM = "4455";
    empresa.Fone = "(65) 3322-1100";
    empresa.Logradouro = "rua das flores";
    empresa.Numero = "12a";
    empresa.Complemento = "sala 2";
    empresa.Bairro = "centro";
    // The address carries the municipality's code and a numeric CEP. As a number, 1310100 has lost
    // its leading zero, which the client must restore.
    empresa.Endereco = TEnderecoParticipante{5103403, "Cuiabá", "MT", 1310100, 1058, "BRASIL"};
    auto cliente = TCliente::CreateDoParticipante(empresa);
    EXPECT_EQ(cliente->Nome, "LOJA DO CENTRO");
    EXPECT_EQ(cliente->Fantasia, "LOJA DO CENTRO");
    EXPECT_EQ(cliente->Pessoa, 0);
    EXPECT_EQ(cliente->CPFCNPJ, "11222333000181");
    EXPECT_EQ(cliente->InscMunicipal, "4455");
    // The registration is copied with its blanks, to RGIE and to RG alike, and being filled in
    // makes the client a contributor.
    EXPECT_EQ(cliente->RGIE, " 00130000019 ");
    EXPECT_EQ(cliente->RG.Numero, " 00130000019 ");
    EXPECT_EQ(cliente->indIEDest, 0);
    TEndereco& endereco = cliente->EnderecosCliente->Principal();
    EXPECT_EQ(endereco.IdCidade, 3998) << "the municipality's city";
    EXPECT_EQ(endereco.Endereco, "RUA DAS FLORES");
    // The number keeps its case, while the street, complement and district around it are put in
    // capitals.
    EXPECT_EQ(endereco.Numero, "12a");
    EXPECT_EQ(endereco.Complemento, "SALA 2");
    EXPECT_EQ(endereco.Bairro, "CENTRO");
    EXPECT_EQ(endereco.CEP, "01310100") << "eight digits of text";
    EXPECT_EQ(endereco.Telefone, "6533221100");
    // The participant has a single phone, so its digits fill both the telephone and the fax.
    EXPECT_EQ(endereco.Fax, "6533221100");

    TParticipante pessoa;
    pessoa.Nome = "maria";
    pessoa.CNPJCPF = "12345678909";
    pessoa.Endereco = TEnderecoParticipante{5107909, "Sinop", "MT", 78550000, 1058, "BRASIL"};
    auto natural = TCliente::CreateDoParticipante(pessoa);
    // Eleven digits make a natural person, as fourteen made a legal one above.
    EXPECT_EQ(natural->Pessoa, 1);
    EXPECT_EQ(natural->indIEDest, 2) << "no registration";
    // The id of a city created on the way is not known beforehand, so it is taken from the address
    // and used to read the city's row.
    int idCidade = natural->EnderecosCliente->Principal().IdCidade;
    EXPECT_NE(idCidade, 0);
    EXPECT_EQ(Coluna("Nome", idCidade, "TGerCidade", "IdCidade"), "SINOP") << "a city made for the municipality";
}
