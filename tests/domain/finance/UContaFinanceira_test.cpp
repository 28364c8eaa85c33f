// Financial accounts against the target schema.
#include "domain/finance/UContaFinanceira.h"

#include "domain/finance/UBanco.h"
#include "domain/finance/UPixPSP.h"
#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

#include <utility>
#include <vector>

namespace {

using ContaFinanceiraTest = BancosTest;

// Returns an unsaved account of type 1, the type that validation accepts for Pix. It fills the
// parts that ToString prints; the tests change the rest.
std::unique_ptr<TContaFinanceira> contaBancaria(const std::string& banco) {
    auto conta = TContaFinanceira::Create();
    conta->Tipo = 1;
    conta->Descricao = "CONTA MOVIMENTO";
    conta->Banco = banco;
    conta->Agencia = "1234";
    conta->AgenciaDigito = "5";
    conta->Conta = "98765";
    conta->ContaDigito = "0";
    return conta;
}

}  // namespace

// Create already fills the company and the holder from the company's own data, so a new account is
// usable without a Load. The CNPJ is held as digits only.
TEST_F(ContaFinanceiraTest, ANewAccountBelongsToTheCompanyAndIsHeldByIt) {
    auto conta = TContaFinanceira::Create();
    EXPECT_EQ(conta->Empresa, 1);
    EXPECT_TRUE(conta->Ativa);
    EXPECT_FALSE(conta->Fluxo);
    EXPECT_EQ(conta->Titular.Nome, "EMPRESA DE TESTES LTDA");
    EXPECT_EQ(conta->Titular.CPFCNPJ, "11222333000181");
    EXPECT_EQ(conta->ToString(), "");  // a cash account
    EXPECT_EQ(contaBancaria("001")->ToString(), "001 - CONTA MOVIMENTO (AG: 1234-5 CC: 98765-0)");
}

// The id is the highest of the same company plus one. Company 1 has 5, so the new account gets 6;
// counting the 9 of company 2 would give 10.
TEST_F(ContaFinanceiraTest, ANewAccountTakesTheIdAfterTheCompanysHighestAndTheCashFlowFlag) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Descricao) VALUES (1, 5, 'CINCO')");
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Descricao) VALUES (2, 9, 'OUTRA EMPRESA')");
    auto conta = contaBancaria("001");
    // False is set on purpose: inserting turns the flag on in both the object and the row,
    // whatever the caller chose.
    conta->Fluxo = false;
    // This name must not reach the row either, since an insert writes IMPORTACAO as the user.
    conta->Usuario = "NAO GRAVADO";
    conta->SaldoInicial = 150.25;
    conta->Save();
    EXPECT_EQ(conta->IdConta, 6);
    EXPECT_TRUE(conta->Fluxo);
    EXPECT_EQ(Text("SELECT Fluxo FROM TCtaConta WHERE Empresa = 1 AND IdConta = 6"), "S");
    EXPECT_EQ(Text("SELECT Usuario FROM TCtaConta WHERE Empresa = 1 AND IdConta = 6"), "IMPORTACAO");
    // The column holds the CNPJ with punctuation while the object holds bare digits. Save adds the
    // punctuation and Load takes it off, so queries on the column need the punctuated form.
    EXPECT_EQ(Text("SELECT TitularCnpj FROM TCtaConta WHERE Empresa = 1 AND IdConta = 6"), "11.222.333/0001-81");

    auto lida = TContaFinanceira::Create();
    lida->Load(6);
    // Load leaves the object in rsEditing, and State is what Save goes by when it chooses between
    // inserting, updating and deleting.
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->Titular.CPFCNPJ, "11222333000181");
    EXPECT_EQ(lida->Usuario, "IMPORTACAO");
    EXPECT_DOUBLE_EQ(lida->SaldoInicial, 150.25);
    EXPECT_EQ(lida->Agencia, "1234");
}

// Unlike an insert, an update leaves the creator alone: FULANO stays and IMPORTACAO is not written
// over it.
TEST_F(ContaFinanceiraTest, AnEditedAccountKeepsItsCreatorAndADeletedOneGoes) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Descricao, Usuario) VALUES (1, 4, 'QUATRO', 'FULANO')");
    auto conta = TContaFinanceira::Create();
    conta->Load(4);
    conta->Descricao = "QUATRO EDITADA";
    conta->Save();
    EXPECT_EQ(Text("SELECT Descricao || '/' || Usuario FROM TCtaConta WHERE Empresa = 1 AND IdConta = 4"),
              "QUATRO EDITADA/FULANO");
    // The two rows are the fixture's account 1 and account 4. A third would mean that the edit had
    // inserted.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaConta"), 2);

    // Deleting goes through Save as well. The account is loaded first, so the object holds the id
    // of the row to remove.
    conta->State = rsDeleting;
    conta->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaConta WHERE IdConta = 4"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaConta WHERE IdConta = 1"), 1);
}

TEST_F(ContaFinanceiraTest, LoadingNoIdOrTheIdHeldDoesNothing) {
    auto conta = TContaFinanceira::Create();
    conta->Load(1);
    EXPECT_EQ(conta->Descricao, "CAIXA");
    // The row changes behind the object's back. If the second Load read the table, the description
    // would become MUDOU, so an object cannot be refreshed by loading the id it already holds.
    Exec("UPDATE TCtaConta SET Descricao = 'MUDOU' WHERE IdConta = 1");
    conta->Load(1);
    EXPECT_EQ(conta->Descricao, "CAIXA");
    // Zero stands for no id: the call neither raises nor clears the account already loaded.
    conta->Load(0);
    EXPECT_EQ(conta->IdConta, 1);
    EXPECT_EQ(conta->Descricao, "CAIXA");

    auto nova = TContaFinanceira::Create();
    nova->Load(0);
    // The object is still a new one, so a Save after this would insert.
    EXPECT_EQ(nova->State, rsInserting);
}

// Both look up by id but report absence differently: Load raises, while Localiza returns a null
// pointer that the caller must test before use.
TEST_F(ContaFinanceiraTest, AMissingAccountRaisesOnLoadAndIsAbsentToLocaliza) {
    auto conta = TContaFinanceira::Create();
    try {
        conta->Load(42);
        FAIL() << "no account 42";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Conta Financeira 42 não encontrado !!!");
    }
    EXPECT_EQ(TContaFinanceira::Localiza(42), nullptr);
    auto caixa = TContaFinanceira::Localiza(1);
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->Descricao, "CAIXA");
}

// The two rules are checked independently, so one account can break both and get both messages,
// joined by CR LF. Neither applies while AceitaPix is off.
TEST_F(ContaFinanceiraTest, APixAccountMustBeABankAccountWhoseBankHasACnpj) {
    // Bank 260 exists but has no CNPJ, so its cases fail on the missing CNPJ and not on a bank
    // that cannot be found.
    Exec("INSERT INTO TCTABANCO (IdBanco, Nome) VALUES (260, 'SEM CNPJ')");
    const std::string naoBancaria = "Para usar Pix o tipo da conta deve ser Conta Bancária";
    const std::string semCnpj = "É necessário informar o CNPJ do Banco ou Instituição financeira";
    struct Caso {
        uint8_t Tipo;
        const char* Banco;
        bool AceitaPix;
        // The exact text expected in the error list; empty means that the account is valid.
        std::string Mensagens;
    } casos[] = {
        {1, "001", true, ""},
        {0, "001", true, naoBancaria},
        {1, "260", true, semCnpj},
        {1, "", true, semCnpj},
        {0, "260", true, naoBancaria + "\r\n" + semCnpj},
        {0, "260", false, ""},
    };
    for (const Caso& caso : casos) {
        auto conta = contaBancaria(caso.Banco);
        conta->Tipo = caso.Tipo;
        conta->AceitaPix = caso.AceitaPix;
        EXPECT_EQ(conta->Validate(), caso.Mensagens.empty()) << caso.Banco;
        EXPECT_EQ(conta->ErrorList().GetText(), caso.Mensagens) << caso.Banco;
        // Valid accounts are not saved, which lets the row count after the loop prove that no
        // rejected Save wrote anything.
        if (caso.Mensagens.empty()) {
            continue;
        }
        try {
            // Save validates by itself and raises with the same text that Validate left in the
            // error list.
            conta->Save();
            FAIL() << "saved an invalid PIX account";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.Message(), caso.Mensagens);
        }
    }
    // The one row is the fixture's account 1.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaConta"), 1);
}

// Changing Banco is enough: the next GetBanco returns the bank of the new number, so a bank loaded
// earlier must not be handed out again.
TEST_F(ContaFinanceiraTest, TheBankFollowsTheAccountsBankNumber) {
    auto conta = contaBancaria("001");
    EXPECT_EQ(conta->GetBanco().Nome, "BANCO DO BRASIL S.A.");
    conta->Banco = "033";
    EXPECT_EQ(conta->GetBanco().Nome, "BANCO SANTANDER (BRASIL) S.A.");
    conta->Banco = "33";  // the same bank, typed short
    // The short "33" finds the bank, whose own number comes back in the three-digit form.
    EXPECT_EQ(conta->GetBanco().GetNumero(), "033");
    conta->Banco = "999";
    // Assigning an unknown number does not raise; the lookup in GetBanco does.
    EXPECT_THROW(conta->GetBanco(), ERecordNotFound);

    auto semBanco = TContaFinanceira::Create();
    // An account without a bank number gets an empty bank instead of an exception, so callers can
    // read its fields without a check.
    EXPECT_EQ(semBanco->GetBanco().GetNumero(), "");
}

TEST_F(ContaFinanceiraTest, ACopyCarriesTheHolderAndTheLoadedBank) {
    auto conta = contaBancaria("104");
    conta->Titular.Nome = "FULANO DE TAL";
    conta->Titular.SetCPFCNPJ("123.456.789-09");
    conta->SaldoAtual = 10.5;
    // Called for its effect: it loads the bank before the table is renamed. Without it there would
    // be no earlier name for the copy to carry.
    conta->GetBanco();
    // The copy takes the bank as loaded, not as the table now holds it.
    Exec("UPDATE TCTABANCO SET Nome = 'RENOMEADO' WHERE IdBanco = 104");
    auto copia = TContaFinanceira::Create();
    copia->Assign(*conta);
    EXPECT_EQ(copia->Titular.Nome, "FULANO DE TAL");
    EXPECT_EQ(copia->Titular.CPFCNPJ, "12345678909");
    EXPECT_DOUBLE_EQ(copia->SaldoAtual, 10.5);
    EXPECT_EQ(copia->Banco, "104");
    EXPECT_EQ(copia->GetBanco().Nome, "CAIXA ECONOMICA FEDERAL");
    // The copy has a bank object of its own, so it does not depend on the life of the original.
    EXPECT_NE(&copia->GetBanco(), &conta->GetBanco());
}

namespace {

// A provider of the kind that passes validation for the account.
std::unique_ptr<TPSP> provedor(uint8_t tipo, const std::string& chave, int idConta = 0) {
    auto psp = TPSP::Create(tipo);
    psp->ChavePix = chave;
    psp->IdOperacaoFinanceira = 1;
    // With the default 0 the provider belongs to no account yet; saving the account writes its own
    // id into the provider's row.
    psp->IdContaFinanceira = idConta;
    psp->ClientId = "cliente";
    psp->DevAppKey = "chave-dev";
    return psp;
}

// A new bank account of bank 001 that accepts PIX through the providers.
std::unique_ptr<TContaFinanceira> contaPix(std::vector<std::unique_ptr<TPSP>> provedores) {
    auto conta = contaBancaria("001");
    conta->AceitaPix = true;
    // Emptied first so that the list holds exactly the providers passed in.
    conta->PSPs().Limpa();
    for (auto& psp : provedores) {
        // The list takes over ownership, and the pointers left in the argument are null
        // afterwards.
        conta->PSPs().Add(std::move(psp));
    }
    return conta;
}

// A vector of unique_ptr cannot be built from a braced list, because the elements of an
// initializer list are const and cannot be moved. A null second provider is left out, so the list
// then has one item.
std::vector<std::unique_ptr<TPSP>> lista(std::unique_ptr<TPSP> a, std::unique_ptr<TPSP> b = nullptr) {
    std::vector<std::unique_ptr<TPSP>> itens;
    itens.push_back(std::move(a));
    if (b) {
        itens.push_back(std::move(b));
    }
    return itens;
}

}  // namespace

TEST_F(ContaFinanceiraTest, APixAccountWritesItsProvidersUnderItsIdAndReadsThemBack) {
    auto conta = contaPix(lista(provedor(UPixPSP::PSPBancoDoBrasil, "loja@example.com"),
                                provedor(UPixPSP::PSPTEF, "")));
    conta->Save();
    // The fixture's account is 1, so this one gets 2. The queries below have 2 written in them,
    // hence the ASSERT.
    ASSERT_EQ(conta->IdConta, 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TPixPSP WHERE IdEmpresa = 1 AND IdContaFinanceira = 2"), 2);
    EXPECT_EQ(Text("SELECT ChavePix FROM TPixPSP WHERE IdContaFinanceira = 2 AND TipoPSP = 3"), "loja@example.com");

    auto lida = TContaFinanceira::Create();
    lida->Load(2);
    ASSERT_EQ(lida->PSPs().Count(), 2);
    EXPECT_EQ(lida->GetChavePix(), "loja@example.com");
    EXPECT_EQ(lida->PSPs().GetItem(0).IdContaFinanceira, 2);

    // Loading another account leaves none of these providers behind.
    lida->Load(1);
    EXPECT_EQ(lida->PSPs().Count(), 0);
    EXPECT_EQ(lida->GetChavePix(), "");
}

// Position matters only within a group. In the first case the kindless provider comes first but is
// passed over, and "com-tipo" wins over "outro" because it was added earlier.
TEST_F(ContaFinanceiraTest, ThePixKeyIsThatOfTheFirstProviderOfAKindElseOfTheFirstWithout) {
    struct Caso {
        const char* Nome;
        std::vector<std::pair<uint8_t, const char*>> Provedores;
        const char* Chave;
    } casos[] = {
        {"a kind after none", {{0, "sem-tipo"}, {2, "com-tipo"}, {3, "outro"}}, "com-tipo"},
        {"only without kind", {{0, "primeira"}, {0, "segunda"}}, "primeira"},
        {"no provider", {}, ""},
    };
    for (const Caso& caso : casos) {
        auto conta = contaBancaria("001");
        conta->PSPs().Limpa();
        for (const auto& [tipo, chave] : caso.Provedores) {
            conta->PSPs().Add(provedor(tipo, chave));
        }
        // Nothing is saved here: the key is chosen from the list in memory. An empty list gives an
        // empty key, not an exception.
        EXPECT_EQ(conta->GetChavePix(), caso.Chave) << caso.Nome;
    }
}

TEST_F(ContaFinanceiraTest, APixAccountWithoutProvidersLoadsWithNoneAndOnlyPixAccountsReadThem) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco, AceitaPix) "
         "VALUES (1, 3, 1, 'PIX SEM PSP', '001', 'S')");
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco, AceitaPix) "
         "VALUES (1, 4, 1, 'SEM PIX', '001', 'N')");
    // Account 4 does not accept Pix, yet a provider row exists for it. Load must leave that row
    // unread.
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, TipoPSP, ChavePix) VALUES (1, 1, 4, 0, 'k')");
    // Another company's provider of the same account number is not this one's.
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, TipoPSP, ChavePix) VALUES (2, 2, 3, 0, 'k')");
    auto conta = TContaFinanceira::Create();
    ASSERT_NO_THROW(conta->Load(3));
    EXPECT_TRUE(conta->AceitaPix);
    EXPECT_EQ(conta->PSPs().Count(), 0);
    conta->Load(4);
    EXPECT_EQ(conta->PSPs().Count(), 0);
}

// The flag drives the deletion: saving with AceitaPix off removes the account's provider rows,
// although the caller did not touch the list.
TEST_F(ContaFinanceiraTest, AnAccountNoLongerAcceptingPixDeletesItsProviders) {
    auto conta = contaPix(lista(provedor(UPixPSP::PSPBancoDoBrasil, "loja@example.com")));
    conta->Save();
    // Provider 50 belongs to account 9, which shows that the deletion is limited to the account
    // being saved.
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, TipoPSP, ChavePix) VALUES (1, 50, 9, 5, 'x')");

    auto lida = TContaFinanceira::Create();
    lida->Load(conta->IdConta);
    lida->AceitaPix = false;
    lida->Save();
    EXPECT_EQ(Text("SELECT AceitaPix FROM TCtaConta WHERE Empresa = 1 AND IdConta = 2"), "N");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TPixPSP WHERE IdContaFinanceira = 2"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TPixPSP WHERE IdPSP = 50"), 1);  // another account's
}

// Deleting the account must also remove the rows in TPixPSP, which would otherwise name an account
// that is gone.
TEST_F(ContaFinanceiraTest, ADeletedPixAccountTakesItsProvidersWithIt) {
    auto conta = contaPix(lista(provedor(UPixPSP::PSPBancoDoBrasil, "a@example.com"),
                                provedor(UPixPSP::PSPTEF, "")));
    conta->Save();
    auto lida = TContaFinanceira::Create();
    lida->Load(conta->IdConta);
    lida->State = rsDeleting;
    lida->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaConta WHERE IdConta = 2"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TPixPSP"), 0);
}

TEST_F(ContaFinanceiraTest, ACopyOfAPixAccountHasCopiesOfItsProviders) {
    auto conta = contaPix(lista(provedor(UPixPSP::PSPSicoob, "loja@example.com")));
    auto copia = TContaFinanceira::Create();
    copia->PSPs().Limpa();
    copia->Assign(*conta);
    ASSERT_EQ(copia->PSPs().Count(), 1);
    // The addresses differ because each account owns its providers; sharing them would leave two
    // owners for one object.
    EXPECT_NE(&copia->PSPs().GetItem(0), &conta->PSPs().GetItem(0));
    EXPECT_EQ(copia->GetChavePix(), "loja@example.com");

    // The source still has its provider in memory, but Assign goes by the flag and copies no
    // providers from an account that does not accept Pix.
    conta->AceitaPix = false;
    auto semPix = TContaFinanceira::Create();
    semPix->PSPs().Limpa();
    semPix->Assign(*conta);
    EXPECT_EQ(semPix->PSPs().Count(), 0);
}
