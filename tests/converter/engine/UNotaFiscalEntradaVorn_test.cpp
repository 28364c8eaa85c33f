/*
 * Checks entry invoices from creation to storage: defaults, the checks before a save, the header,
 * item and movement rows it writes, and loading back by id, key or supplier number. The fixture
 * stores one operation, supplier 3 and products 10 and 11; Nota and Item then build objects that
 * pass the conclusion checks, and a test spoils or extends one detail. Save works on the whole
 * invoice, SalvaItensNovos on items added since the last write. Many tests loop over a table of
 * cases within one database, so they clear or vary what the previous case stored.
 */
#include "converter/engine/UNotaFiscalEntradaVorn.h"

#include "converter/engine/UItemNFEntradaVorn.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UTributacao.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/purchasing/UFreteNota.h"
#include "domain/purchasing/UMedicamento.h"
#include "domain/purchasing/UNotaAquisicaoServico.h"
#include "domain/purchasing/UOperacaoNotaEntrada.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

// Reads the first column of a one-row query as an integer, so it serves ids as well as counts; a
// NULL reads as 0.
int Contagem(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}

// A NULL comes out as an empty text, so the two cannot be told apart here.
std::string Texto(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return VarToStr(SelectValueParams(sql, valores));
}

double Numero(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsDouble();
}

// 44 digits that contain the CNPJ of supplier 3 and the number 1234, in step with what Nota fills
// in.
const char* const kChave = "51201211444777000161550010000012341000012345";

class NotaEntradaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The id 1 matters: a new invoice starts with operation 1.
        Executa("INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, "
                "AtualizaCusto, AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', "
                "'S', 'S', 'N')");
        Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
                "VALUES (3, 'DISTRIBUIDORA', '11444777000161', 3998)");
        InsereProduto(10, "PARAFUSO");
        InsereProduto(11, "PORCA");
    }
    static void InsereProduto(int id, const std::string& descricao) {
        // The product is its own principal, and barcode and maker's code are derived from the id,
        // 10 giving 78910 and F10, so products do not share them.
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, CodBarras, "
                "CodFabricante, IdFornecedor, Ativo) VALUES (?, ?, ?, 'UN', 1, ?, ?, 3, 'S')",
                {id, id, descricao, "789" + std::to_string(id), "F" + std::to_string(id)});
    }
    // A product's item of qtde units at valor each.
    static std::unique_ptr<TItemNFEntrada> Item(int idProduto, double qtde, double valor) {
        // The identified mark keeps the loaded product; without it a save falls back to the
        // generic product. Valor and TotalBruto are both set here, for instance 2 units at 5 and
        // 10 in total.
        auto item = TItemNFEntrada::CreateComDescricao("", qtde);
        item->Load(idProduto);
        item->ProdutoIdentificado = true;
        item->Valor = valor;
        item->TotalBruto = qtde * valor;
        return item;
    }
    // A concluded invoice of the supplier with the key, number 1234.
    static std::unique_ptr<TNotaFiscalEntradaVorn> Nota(const std::string& chave = kChave) {
        // Concluded from the start, so Save runs the conclusion checks. A test that reuses the
        // default key has to remove the earlier invoice first or load it, as a second one with the
        // same key is refused.
        auto nota = TNotaFiscalEntradaVorn::Create(mne55);
        nota->SetIdFornecedor(3);
        nota->ChaveAcesso = chave;
        nota->Nota = 1234;
        nota->Situacao = snConcluida;
        return nota;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(NotaEntradaTest, ANewInvoiceStartsAsAnOpenEntryOfSeriesOneWithCfop1102AndPendingPayables) {
    auto nota = TNotaFiscalEntradaVorn::Create(mne55);
    EXPECT_EQ(nota->Modelo, "55");
    EXPECT_EQ(nota->Serie, "1");
    EXPECT_EQ(nota->Situacao, snAberta);
    EXPECT_EQ(nota->EntradaSaida, esnEntrada);
    EXPECT_EQ(nota->IdOperacao, 1);
    EXPECT_EQ(nota->CFOP, "1102");
    EXPECT_EQ(nota->Financeiro, fnPendente);
    EXPECT_TRUE(nota->ProdutosEmMaos);
    // The period is not fixed by the test, so only its range can be checked.
    EXPECT_GT(nota->CompetenciaAno, 2000);
    EXPECT_GE(nota->CompetenciaMes, 1);
    EXPECT_EQ(nota->State, rsInserting);
}

TEST_F(NotaEntradaTest, ASavedInvoiceWritesItsHeaderAnItemRowAndAPurchaseMovementPerItemAndLoadsBack) {
    auto nota = Nota();
    // 2 units at 5 plus 4 at 4: 10 + 16 = 26. The header totals are set by hand.
    nota->TotalProdutos = 26;
    nota->TotalNota = 26;
    nota->AdicionaItem(Item(10, 2, 5));
    nota->AdicionaItem(Item(11, 4, 4));
    ASSERT_EQ(nota->Itens().Count(), 2);
    // Numbering starts at 1 in the order of adding, while GetItem counts from 0.
    EXPECT_EQ(nota->Itens().GetItem(1).NumeroItem, 2);
    EXPECT_EQ(nota->Itens().GetItem(1).CFOP, "1102");
    nota->Save();

    EXPECT_EQ(nota->IdNota, 1);
    // Joining the columns with || checks them in one go, and also that none is NULL, since a NULL
    // part would make the whole text NULL.
    EXPECT_EQ(Texto("SELECT Situacao || '|' || Modelo || '|' || Serie || '|' || Nota || '|' || IdFornecedor || '|' || "
                    "EntradaSaida || '|' || Financeiro || '|' || Usuario FROM TNFNNota WHERE Empresa = 1 AND IdNota = 1"),
              "CONCLUIDA|55|1|1234|3|ENTRADA|" + [] {
                  // FinanceiroNotaToStr answers through its second argument; the lambda, called on
                  // the spot, turns that into a value.
                  std::string f;
                  FinanceiroNotaToStr(fnPendente, f);
                  return f;
              }() + "|IMPORTACAO");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto WHERE Empresa = 1 AND IdNota = 1"), 2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1 AND IdTipoMovimento = 9"),
              2);
    EXPECT_DOUBLE_EQ(Numero("SELECT Qtde FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1 AND IdProduto = 11"), 4);
    EXPECT_DOUBLE_EQ(Numero("SELECT TotalBruto FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1 AND IdProduto = 10"),
                     10);
    // The join counts 2 only if each item row points to a movement of the same company that
    // exists.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto P JOIN TEstProdutoMovimento M "
                       "ON M.Empresa = P.Empresa AND M.IdMovimento = P.IdMovimento WHERE P.IdNota = 1"),
              2);

    auto carregada = TNotaFiscalEntradaVorn::Create();
    carregada->Load(1);
    EXPECT_EQ(carregada->State, rsEditing);
    EXPECT_EQ(carregada->ChaveAcesso, kChave);
    EXPECT_EQ(carregada->Situacao, snConcluida);
    EXPECT_EQ(carregada->IdFornecedor, 3);
    EXPECT_EQ(carregada->Nota, 1234);
    EXPECT_EQ(double(carregada->TotalProdutos), 26.0);
    ASSERT_EQ(carregada->Itens().Count(), 2);
    // A loaded invoice holds stock snapshots of its items, here one for each; the negative stock
    // check further down depends on them.
    EXPECT_EQ(carregada->QuantidadeEstoques(), 2);
    const TItemNFEntrada& primeiro = carregada->Itens().GetItem(0);
    EXPECT_EQ(primeiro.IdProduto, 10);
    EXPECT_DOUBLE_EQ(primeiro.Qtde, 2);
    EXPECT_DOUBLE_EQ(primeiro.Valor, 5);
    EXPECT_DOUBLE_EQ(primeiro.TotalBruto, 10);
    EXPECT_EQ(primeiro.CFOP, "1102");
    EXPECT_EQ(carregada->Itens().GetItem(1).IdProduto, 11);
}

TEST_F(NotaEntradaTest, SavingALoadedInvoiceAgainRewritesItsItemsWhole) {
    {
        // This object ends with the block, so what follows works from the stored rows alone.
        auto nota = Nota();
        nota->AdicionaItem(Item(10, 2, 5));
        nota->Save();
    }
    auto nota = TNotaFiscalEntradaVorn::LocalizaPorChave(kChave);
    ASSERT_NE(nota, nullptr);
    ASSERT_EQ(nota->Itens().Count(), 1);
    nota->AdicionaItem(Item(11, 1, 3));
    nota->Save();

    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 1);
    // Were the first item's row not replaced, its old row and the two new ones would make 3.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto WHERE IdNota = 1"), 2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1"), 2);
}

TEST_F(NotaEntradaTest, AnotherOpenOrConcludedInvoiceWithTheKeyRefusesTheSaveAcrossCompanies) {
    struct Caso {
        int empresa;
        const char* situacao;
        const char* chave;
        bool recusa;
    };
    // A stored invoice of company 1 or 2 blocks the key while open or concluded, and a cancelled
    // one frees it. An empty key counts as a key too, which the message then shows by ending in
    // nothing.
    const Caso casos[] = {
        {1, "CONCLUIDA", kChave, true},
        {2, "CONCLUIDA", kChave, true},
        {2, "ABERTA", kChave, true},
        {1, "CANCELADA", kChave, false},
        {1, "CONCLUIDA", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.empresa) + " " + c.situacao + " '" + c.chave + "'");
        // Leaves exactly one stored invoice per case, so a count of 1 afterwards means refused and
        // 2 means saved.
        Executa("DELETE FROM TNFNNota");
        Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota) VALUES (?, 50, ?, ?, 1)",
                {c.empresa, std::string(c.situacao), std::string(c.chave)});
        auto nota = Nota(c.chave);
        nota->Modelo = "01";  // a model that needs no key
        if (c.recusa) {
            try {
                nota->Save();
                ADD_FAILURE() << "saved";
            } catch (const DovException& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Já existe uma nota com a chave ") + c.chave);
            }
            EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 1);
        } else {
            EXPECT_NO_THROW(nota->Save());
            EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 2);
        }
    }
}

TEST_F(NotaEntradaTest, AnInvoiceGrowingByItemsWritesTheTotalsTheNewItemsChangeAndChecksAChangedKey) {
    InsereProduto(12, "ARRUELA");
    auto nota = Nota();
    // Day 45000 of TDateTime is 2023-03-15, the date subtracted in the query below; with 45001
    // stored the difference is 1.
    nota->DataConclusao = TDateTime(45000.0);
    nota->AdicionaItem(Item(10, 2, 5));
    nota->SalvaItensNovos();
    const int id = nota->IdNota;
    auto fcp = [&] { return Numero("SELECT FCPSTRecolhidoValor FROM TNFNNota WHERE IdNota = ?", {id}); };
    EXPECT_DOUBLE_EQ(fcp(), 0);

    // A second item with collected FCP ST and a later conclusion: both
    // reach the header.
    auto item = Item(11, 1, 4);
    // The header's FCP ST is the total over the items: 0 from the first plus 1.25.
    item->FCPST().Recolhido.Valor = 1.25;
    nota->AdicionaItem(std::move(item));
    nota->DataConclusao = TDateTime(45001.0);
    nota->SalvaItensNovos();
    EXPECT_DOUBLE_EQ(fcp(), 1.25);
    EXPECT_DOUBLE_EQ(Numero("SELECT DataConclusao - CAST('2023-03-15' AS TIMESTAMP) FROM TNFNNota WHERE IdNota = ?",
                            {id}),
                     1);

    // A third item changing nothing of the header leaves it as it was.
    nota->AdicionaItem(Item(12, 1, 1));
    nota->SalvaItensNovos();
    EXPECT_DOUBLE_EQ(fcp(), 1.25);
    // Three items after three calls: a call writes what is new and does not repeat the earlier
    // rows.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto WHERE IdNota = ?", {id}), 3);

    // Another invoice holds the key the invoice is given now: refused.
    const std::string outra = "51201211444777000161550010000099991000099990";
    Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota) VALUES (1, 50, 'CONCLUIDA', ?, 1)",
            {outra});
    // The key was checked when the invoice was first written; giving it another one makes the next
    // incremental save check again.
    nota->ChaveAcesso = outra;
    try {
        nota->SalvaItensNovos();
        ADD_FAILURE() << "saved";
    } catch (const DovException& e) {
        EXPECT_EQ(std::string(e.what()), "Já existe uma nota com a chave " + outra);
    }
}

TEST_F(NotaEntradaTest, TheConclusionChecksNameWhatIsMissing) {
    struct Caso {
        int fornecedor;
        const char* modelo;
        const char* chave;
        const char* mensagem;
    };
    // The supplier is needed for both models, the key only for 55. The third case has neither, and
    // the message is about the supplier.
    const Caso casos[] = {
        {0, "55", kChave, "É necessário informar o fornecedor da nota"},
        {3, "55", "", "É necessário informar a chave de acesso para Notas modelo 55!"},
        {0, "01", "", "É necessário informar o fornecedor da nota"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        auto nota = Nota(c.chave);
        nota->IdFornecedor = c.fornecedor;
        nota->Modelo = c.modelo;
        try {
            nota->Save();
            ADD_FAILURE() << "saved";
        } catch (const EErroValidacao& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 0);
    }
    // The counterpart: model 01 with a supplier and no key is complete.
    auto modelo1 = Nota("");
    modelo1->Modelo = "01";
    EXPECT_NO_THROW(modelo1->Save());
}

TEST_F(NotaEntradaTest, AStoredInvoiceThatIsNoLongerOpenOrConcludedIsLeftAsItIs) {
    {
        auto nota = Nota();
        nota->AdicionaItem(Item(10, 2, 5));
        nota->Save();
    }
    // The stored number 77 differs from both 1234 and the 99 set below, so it shows which write
    // won.
    Executa("UPDATE TNFNNota SET Situacao = 'CANCELADA', Nota = 77");
    auto nota = TNotaFiscalEntradaVorn::Create();
    nota->Load(1);
    nota->Nota = 99;
    nota->AdicionaItem(Item(11, 1, 3));
    // The save returns quietly without writing; the caller is not told that the new number and
    // item were dropped.
    EXPECT_NO_THROW(nota->Save());
    EXPECT_EQ(Contagem("SELECT Nota FROM TNFNNota WHERE IdNota = 1"), 77);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto"), 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1"), 1);
}

TEST_F(NotaEntradaTest, FindingByAnUnknownKeyGivesNoneAndLoadingAMissingInvoiceRaises) {
    EXPECT_EQ(TNotaFiscalEntradaVorn::LocalizaPorChave("00000000000000000000000000000000000000000000"), nullptr);
    EXPECT_EQ(TNotaFiscalEntradaVorn::LocalizaPorChave("' OR 1=1 --"), nullptr);
    auto nota = TNotaFiscalEntradaVorn::Create();
    try {
        // Unlike the lookup by key, which answers nullptr, loading by id raises when there is no
        // row.
        nota->Load(42);
        ADD_FAILURE() << "loaded";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Nota de entrada não encontrada !!!");
    }
}

TEST_F(NotaEntradaTest, TheKeyOfAnotherCompanyIsNotFound) {
    Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota) VALUES (2, 5, 'CONCLUIDA', ?, 1)",
            {std::string(kChave)});
    // The lookup stays within the acting company, 1, although the duplicate check on saving looks
    // across companies.
    EXPECT_EQ(TNotaFiscalEntradaVorn::LocalizaPorChave(kChave), nullptr);
    // Plain SQL gets past the duplicate check, which would refuse a key that company 2 already
    // holds.
    Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota, IdFornecedor, IdOperacao) "
            "VALUES (1, 6, 'CONCLUIDA', ?, 1, 3, 1)",
            {std::string(kChave)});
    auto nota = TNotaFiscalEntradaVorn::LocalizaPorChave(kChave);
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->IdNota, 6);
}

TEST_F(NotaEntradaTest, TheModelSetsTheFreightKindAndPaymentNineLeavesGivenPayablesAlone) {
    struct CasoModelo {
        const char* modelo;
        const char* tipoFrete;
    };
    // Models 1B and 01 set the freight kind to 9, models 55 and 65 clear it. The start value 1 is
    // neither, so a setter that did nothing would show.
    const CasoModelo modelos[] = {{"1B", "9"}, {"01", "9"}, {"55", ""}, {"65", ""}};
    for (const CasoModelo& c : modelos) {
        auto nota = TNotaFiscalEntradaVorn::Create(mne55);
        nota->Frete().FreteNotaTipo = "1";
        nota->SetModelo(c.modelo);
        EXPECT_EQ(nota->Frete().FreteNotaTipo, c.tipoFrete) << c.modelo;
        EXPECT_EQ(nota->Modelo, c.modelo);
    }
    struct CasoPagamento {
        uint8_t antes;
        const char* tipo;
        uint8_t depois;
    };
    // Type 9 means no payables and another type makes them pending again, but payables already
    // given, fnInformado, stay in both directions.
    const CasoPagamento pagamentos[] = {
        {fnPendente, "9", fnSemFinanceiro},
        {fnSemFinanceiro, "1", fnPendente},
        {fnInformado, "9", fnInformado},
        {fnInformado, "1", fnInformado},
    };
    for (const CasoPagamento& c : pagamentos) {
        auto nota = TNotaFiscalEntradaVorn::Create(mne55);
        nota->Financeiro = c.antes;
        nota->SetTipoPagamento(c.tipo);
        EXPECT_EQ(int(nota->Financeiro), int(c.depois)) << int(c.antes) << " " << c.tipo;
        EXPECT_EQ(nota->TipoPagamento, c.tipo);
    }
}

TEST_F(NotaEntradaTest, AnItemOfNoQuantityIsNotAdded) {
    auto nota = Nota();
    nota->AdicionaItem(Item(10, 0, 5));
    EXPECT_EQ(nota->Itens().Count(), 0);
    nota->AdicionaItem(Item(10, 1, 5));
    EXPECT_EQ(nota->Itens().Count(), 1);
}

TEST_F(NotaEntradaTest, ADiscountIsSharedByGrossTotalWithTheLastItemTakingTheRemainder) {
    struct Caso {
        long double desconto;
        long double totalProdutos;
        bool distribui;
        std::vector<double> brutos;
        std::vector<double> partes;
    };
    // In the first case 1/7 of 1.00 is 0.14, 3/7 is 0.43 so the second item gets 0.29, and the
    // last takes the remaining 0.57. The parts fit a rounding of the running total, which in the
    // last case gives 0.03, then 0.07 - 0.03 = 0.04, then 0.03. With base 14 the same items
    // receive 0.50 in all.
    const Caso casos[] = {
        {1.00L, 7.00L, true, {1, 2, 4}, {0.14, 0.29, 0.57}},
        {1.00L, 14.00L, true, {1, 2, 4}, {0.07, 0.14, 0.29}},  // base 14: the rest stays unshared
        {1.00L, 0.00L, true, {1, 2, 4}, {0.14, 0.29, 0.57}},   // the items' total is the larger base
        {1.00L, 7.00L, false, {1, 2, 4}, {0, 0, 0}},
        {0.10L, 3.00L, true, {1, 1, 1}, {0.03, 0.04, 0.03}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(double(c.desconto)) + " over " + std::to_string(double(c.totalProdutos)));
        auto nota = Nota();
        for (double bruto : c.brutos) {
            nota->AdicionaItem(Item(10, 1, bruto));
        }
        nota->Descontos = c.desconto;
        nota->DescontosDistribui = c.distribui;
        // Makes each total set next a change of value, the 0.00 of one case included.
        // SetTotalProdutos is what triggers the sharing, so Descontos and DescontosDistribui have
        // to be set before it.
        nota->TotalProdutos = -1;
        nota->SetTotalProdutos(c.totalProdutos);
        for (size_t i = 0; i < c.partes.size(); ++i) {
            EXPECT_NEAR(nota->Itens().GetItem(int(i)).Desconto.Valor, c.partes[i], 1e-9) << i;
        }
    }
}

TEST_F(NotaEntradaTest, TheSpedDateIsTheArrivalWhileTheInvoiceHasNoSpedIdAndTheUserIsTheActingOne) {
    auto nota = Nota();
    nota->DataChegada = SysUtils::EncodeDate(2026, 3, 14);
    nota->DataSPED = SysUtils::EncodeDate(2020, 1, 1);
    nota->CompetenciaAno = 2026;
    nota->CompetenciaMes = 3;
    nota->Save();
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE IdNota = 1 AND CAST(DataSPED AS DATE) = '2026-03-14'"), 1);
    // Month 3 of 2026 is stored as its first day.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNCompetencia WHERE Competencia = '2026-03-01'"), 1);
}

TEST_F(NotaEntradaTest, AnIdGivenToANewInvoiceIsReplacedByTheNextFreeOneAndTheObjectStaysNew) {
    // Cancelled, yet its id still counts: the next one is 7 + 1 = 8 and the given 500 is ignored.
    Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota) VALUES (1, 7, 'CANCELADA', 'X', 1)");
    auto nota = Nota();
    nota->IdNota = 500;
    nota->Save();
    EXPECT_EQ(nota->IdNota, 8);
    // The state does not switch to editing after a save; Load is what sets that.
    EXPECT_EQ(nota->State, rsInserting);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE IdNota = 500"), 0);
}

TEST_F(NotaEntradaTest, AnExitInvoiceMovesItsItemsOutOfStock) {
    auto nota = Nota();
    nota->EntradaSaida = esnSaida;
    // The item takes the header's 1102, an entry code, and Save accepts it on an exit invoice: the
    // direction is judged by ValidaCFOPItens, which is called separately.
    nota->AdicionaItem(Item(10, 3, 2));
    nota->Save();
    EXPECT_DOUBLE_EQ(Numero("SELECT Qtde FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1"), -3);
    EXPECT_EQ(Texto("SELECT EntradaSaida FROM TNFNNota WHERE IdNota = 1"), "SAIDA");
}

TEST_F(NotaEntradaTest, AnUnidentifiedItemBecomesTheGenericProductUnderTheSuppliersName) {
    InsereProduto(90, "PRODUTO GENERICO");
    GravaParametro(TParametroEnum::VdaProdutoGenerico, 90);
    auto nota = Nota();
    // No Load and no identified mark, only the supplier's name for the product.
    auto item = TItemNFEntrada::CreateComDescricao("", 1);
    item->ProdutoXML.xProd = "ARRUELA INOX 8MM";
    item->Valor = 1;
    item->TotalBruto = 1;
    nota->AdicionaItem(std::move(item));
    nota->Save();
    EXPECT_EQ(nota->Itens().GetItem(0).IdProduto, 90);
    EXPECT_EQ(nota->Itens().GetItem(0).Descricao, "ARRUELA INOX 8MM");
    EXPECT_EQ(Contagem("SELECT IdProduto FROM TEstProdutoMovimento WHERE IdNotaEntrada = 1"), 90);
    // The supplier's name goes to the item alone; the shared product 90 keeps its own.
    EXPECT_EQ(Texto("SELECT Descricao FROM TEstProduto WHERE IdProduto = 90"), "PRODUTO GENERICO");
}

TEST_F(NotaEntradaTest, AnItemWithoutAnyNameIsNotIdentified) {
    struct Caso {
        const char* descricao;
        const char* xProd;
        const char* esperado;
    };
    // The item's own description comes first, then the supplier's text, then the fixed one.
    const Caso casos[] = {{"PARAFUSO", "SCREW", "PARAFUSO"}, {"", "SCREW", "SCREW"}, {"", "", "NÃO IDENTIFICADO"}};
    for (const Caso& c : casos) {
        auto item = TItemNFEntrada::CreateComDescricao(c.descricao, 1);
        item->ProdutoXML.xProd = c.xProd;
        EXPECT_EQ(item->GetDescricaoItem(), c.esperado);
    }
}

TEST_F(NotaEntradaTest, AWrongWayCfopStopsTheConclusionNamingTheItem) {
    struct Caso {
        uint8_t entradaSaida;
        const char* cfop;
        bool aceita;
    };
    // CFOPs beginning with 1 are entries and those with 5 exits, so the code has to agree with
    // EntradaSaida.
    const Caso casos[] = {{esnEntrada, "1102", true}, {esnEntrada, "5102", false}, {esnSaida, "5102", true},
                          {esnSaida, "1102", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cfop);
        auto nota = Nota();
        nota->EntradaSaida = c.entradaSaida;
        auto item = Item(10, 1, 1);
        // Set before adding, since AdicionaItem gives a CFOP to an item without one.
        item->CFOP = c.cfop;
        nota->AdicionaItem(std::move(item));
        if (c.aceita) {
            EXPECT_NO_THROW(nota->ValidaCFOPItens());
        } else {
            try {
                nota->ValidaCFOPItens();
                ADD_FAILURE() << "accepted";
            } catch (const EErroSincronia& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Não foi possível concluir a nota !!!\r\nCFOP inválido para a operação no Item: (001) - "
                          "PARAFUSO");
            }
        }
    }
}

TEST_F(NotaEntradaTest, TheItemsIcmsGroupComesFromTheProductElseTheSuppliersLinkElseTheNcm) {
    struct Caso {
        const char* nome;
        int32_t dado;  // the group asked for (0: none)
        bool identificado;
        int32_t produto, vinculo, ncm;
        int32_t grupo;
        uint8_t origem;
    };
    // Tried in turn: the group asked for, the product's if it is identified and has one, the
    // supplier link's, the NCM's. Origem records which source answered; when none has a group the
    // result is 0 with the NCM's origin 2, so a group of 0 does not imply an origin of 0.
    const Caso casos[] = {
        {"asked for", 9, true, 5, 8, 6, 9, 0},
        {"the product's", 0, true, 5, 8, 6, 5, 1},
        {"unidentified: the link's", 0, false, 5, 8, 6, 8, 4},
        {"no link: the NCM's", 0, false, 5, 0, 6, 6, 2},
        {"product without one: the link's", 0, true, 0, 8, 6, 8, 4},
        {"none anywhere: the NCM's none", 0, false, 0, 0, 0, 0, 2},
    };
    auto nota = Nota();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto item = TItemNFEntrada::CreateComDescricao("PARAFUSO", 1);
        // Tied to the invoice by a plain pointer, without being added; the invoice outlives the
        // items of the loop.
        item->Nota = nota.get();
        item->ProdutoIdentificado = c.identificado;
        item->Produto().IdTributacao = c.produto;
        item->GetProdutoFornecedor().IdGrupoIcms = c.vinculo;
        item->NCM().IdGrupoICMS = c.ncm;
        item->DefineGrupoICMS(c.dado);
        EXPECT_EQ(item->IdGrupoICMS, c.grupo);
        EXPECT_EQ(item->GrupoIcms.IdGrupo, c.grupo);
        EXPECT_EQ(int(item->GrupoIcms.Origem), int(c.origem));
    }
}

TEST_F(NotaEntradaTest, SavingAnItemUpdatesItsProductsPisCofinsGroupAndWhatItKnows) {
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
            "VALUES (5, 'OUTRO', '11222333000181', 3998)");
    struct Caso {
        bool atualizaFornecedor;
        const char* ncm;
        const char* cest;
        int fornecedor;
        const char* codNCM;
        const char* codCEST;
    };
    // The product's supplier changes from 3 to 5 only with the parameter on. NCM and CEST reach
    // the product when the item has them.
    const Caso casos[] = {
        {false, "", "", 3, "", ""},
        {true, "", "", 5, "", ""},
        {false, "10063021", "1703000", 3, "10063021", "1703000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ncm) + (c.atualizaFornecedor ? " with supplier" : ""));
        // All three cases save the same key, so the previous invoice has to go first or the save
        // would be refused.
        Executa("DELETE FROM TNFNProduto");
        Executa("DELETE FROM TEstProdutoMovimento");
        Executa("DELETE FROM TNFNNota");
        // Puts the products back to their starting values, or a case could pass on what the one
        // before wrote.
        Executa("UPDATE TEstProduto SET IdGrupoPisCofins = NULL, IdFornecedor = 3, CodNCM = NULL, CodCEST = NULL");
        GravaParametro(TParametroEnum::EstAtualizaFornecedor, c.atualizaFornecedor);
        auto nota = Nota();
        nota->SetIdFornecedor(5);
        auto item = Item(10, 1, 1);
        item->Produto().IdGrupoPisCofins = 4;
        item->NCM().Codigo = c.ncm;
        item->CEST().CEST = c.cest;
        nota->AdicionaItem(std::move(item));
        nota->Save();
        EXPECT_EQ(Contagem("SELECT IdGrupoPisCofins FROM TEstProduto WHERE IdProduto = 10"), 4);
        EXPECT_EQ(Contagem("SELECT IdFornecedor FROM TEstProduto WHERE IdProduto = 10"), c.fornecedor);
        EXPECT_EQ(Texto("SELECT CodNCM FROM TEstProduto WHERE IdProduto = 10"), c.codNCM);
        EXPECT_EQ(Texto("SELECT CodCEST FROM TEstProduto WHERE IdProduto = 10"), c.codCEST);
        // Product 11 is not on the invoice and stays untouched, so the update is limited to the
        // item's product.
        EXPECT_EQ(Contagem("SELECT IdGrupoPisCofins FROM TEstProduto WHERE IdProduto = 11"), 0);
    }
}

TEST_F(NotaEntradaTest, ACopiedItemHasANcmOfItsOwn) {
    auto original = TItemNFEntrada::CreateComDescricao("PARAFUSO", 2);
    original->NCM().Codigo = "73181500";
    original->NCM().IdGrupoICMS = 7;
    auto copia = TItemNFEntrada::Create();
    original->AssignTo(*copia);
    EXPECT_EQ(copia->NCM().Codigo, "73181500");
    EXPECT_EQ(copia->NCM().IdGrupoICMS, 7);
    EXPECT_NE(&copia->NCM(), &original->NCM());
    // With the original gone, the copy can only answer from its own NCM; a shared one would be
    // destroyed here.
    original.reset();
    EXPECT_EQ(copia->NCM().Codigo, "73181500");
    copia->NCM().Codigo = "73181600";
    EXPECT_EQ(copia->NCM().GetCodigoNCM(), "73181600");
}

TEST_F(NotaEntradaTest, ALoadedConcludedInvoiceRaisesOnTheFirstItemBelowZeroOnlyWhileNegativeStockIsForbidden) {
    struct Caso {
        const char* nome;
        bool permiteNegativo;
        bool carregada;
        uint8_t situacao;
        double saldo;
        bool recusa;
    };
    // Refusal needs all of these: negative stock forbidden, an invoice that was loaded, status
    // concluded and a balance below zero. Each later case changes one of them.
    const Caso casos[] = {
        {"below zero", false, true, snConcluida, -1234.5, true},
        {"negative stock allowed", true, true, snConcluida, -1234.5, false},
        {"open invoice", false, true, snAberta, -1234.5, false},
        {"zero is not below", false, true, snConcluida, 0, false},
        {"a new invoice has no stock snapshots", false, false, snConcluida, -1234.5, false},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        // Invoices of earlier cases stay stored, so the number 1001, 1002 and on makes each key
        // different while keeping 44 digits.
        std::string chave = "5120121144477700016155001000000" + std::to_string(1000 + numero) + "100000000";
        std::unique_ptr<TNotaFiscalEntradaVorn> nota = Nota(chave);
        // Product 11 comes first and is given no negative balance, so the message naming product
        // 10 shows that the items are walked until one is below zero.
        nota->AdicionaItem(Item(11, 1, 3));
        nota->AdicionaItem(Item(10, 2, 5));
        // A new invoice passes here even with the negative balance the previous case left, as it
        // has no stock snapshots.
        nota->Save();
        GravaParametro(TParametroEnum::GerEstoqueNegativo, c.permiteNegativo);
        // The balance at the invoice's stock place, as the save below leaves
        // it (its CFOP unknown to this target, the purchase moves no stock).
        Executa("UPDATE OR INSERT INTO TEstProdutoEstoque (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox, "
                "EstDisponivel) VALUES (1, 10, 10, ?, ?) MATCHING (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox)",
                {nota->IdAlmoxarifado, c.saldo});
        if (c.carregada) {
            const int id = nota->IdNota;
            nota = TNotaFiscalEntradaVorn::Create();
            nota->Load(id);
        } else {
            // Another last digit makes this a different key; otherwise the invoice just saved
            // would refuse it as a duplicate.
            chave.back() = '9';
            nota = Nota(chave);
            nota->AdicionaItem(Item(10, 2, 5));
        }
        nota->Situacao = c.situacao;
        // Marks the second write, so the final count can tell it from the first save's 1234.
        nota->Nota = 4321;
        try {
            nota->Save();
            EXPECT_FALSE(c.recusa) << "saved";
        } catch (const EErroValidacao& e) {
            // A validation error would mean a conclusion check had refused instead of the stock
            // check, so it is caught ahead of DovException and counted as a failure.
            ADD_FAILURE() << e.what();
        } catch (const DovException& e) {
            EXPECT_TRUE(c.recusa) << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "Produto com estoque negativo !!!\r\nProduto.: 000010 - PARAFUSO\r\nQtde Negativa: -1.234,5000");
        }
        // The check follows the writing: the caller's transaction decides.
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE ChaveAcesso = ? AND Nota = 4321", {chave}), 1);
    }
}

TEST_F(NotaEntradaTest, AnItemOfABatchProductNeedsBatchesCoveringItsQuantity) {
    // Only product 11 asks for batches; product 10 goes without in the same invoice.
    Executa("UPDATE TEstProduto SET ControlaLote = 'S' WHERE IdProduto = 11");
    struct Caso {
        const char* nome;
        std::vector<double> lotes;
        bool recusa;
    };
    // The item's quantity is 3. Sums of 0, 2 and 4 are refused and 1 + 2 passes, so the batches
    // have to match exactly, not just suffice.
    const Caso casos[] = {
        {"no batch", {}, true},
        {"batches short of the quantity", {1, 1}, true},
        {"batches over the quantity", {2, 2}, true},
        {"batches covering it", {1, 2}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM TNFNProduto");
        Executa("DELETE FROM TEstProdutoMovimento");
        Executa("DELETE FROM TNFNNota");
        auto nota = Nota();
        nota->AdicionaItem(Item(10, 2, 5));
        auto item = Item(11, 3, 4);
        for (double quantidade : c.lotes) {
            auto lote = ULoteProduto::NovoLoteProduto();
            lote->Numero = "L" + std::to_string(item->Lotes().Count() + 1);
            lote->Quantidade = quantidade;
            item->Lotes().Add(std::move(lote));
        }
        nota->AdicionaItem(std::move(item));
        try {
            nota->Save();
            EXPECT_FALSE(c.recusa) << "saved";
        } catch (const EErroValidacao& e) {
            EXPECT_TRUE(c.recusa) << e.what();
            EXPECT_EQ(std::string(e.what()), "Informe o lote de validade do Item: (002) - PORCA. Pressionando <F8>");
        }
        // A refusal leaves no invoice behind: this check runs before the writing, unlike the one
        // for negative stock.
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), c.recusa ? 0 : 1);
    }
}

TEST_F(NotaEntradaTest, AnAddedItemKeepsItsOwnCfopAndOneWithoutAnyTakesTheHeaders) {
    struct Caso {
        const char* cfop;      // the item's CFOP
        const char* registro;  // the code of its CFOP record
        const char* esperado;
    };
    // The order is the item's own code, then that of its CFOP record, then the header's.
    const Caso casos[] = {
        {"1403", "", "1403"},
        {"", "2102", "2102"},
        {"", "", "1102"},  // the header's
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cfop) + "/" + c.registro);
        auto nota = Nota();
        nota->CFOP = "1102";
        auto item = Item(10, 1, 5);
        item->CFOP = c.cfop;
        item->CFOPRegistro().Codigo = c.registro;
        nota->AdicionaItem(std::move(item));
        ASSERT_EQ(nota->Itens().Count(), 1);
        EXPECT_EQ(nota->Itens().GetItem(0).CFOP, c.esperado);
    }
}

TEST_F(NotaEntradaTest, APaperInvoicesNumberIsTheSuppliersOwnWhereAnAccessKeyIsEveryones) {
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
            "VALUES (4, 'ATACADO', '11222333000181', 3998)");
    struct Caso {
        const char* chave;
        int fornecedorGravado;
        bool recusa;
    };
    // The new invoice is of supplier 3. A short number is compared together with the supplier, so
    // 303 of supplier 4 does not clash; the full key clashes even with another supplier.
    const Caso casos[] = {
        {"303", 4, false},  // another supplier's paper invoice of the same number
        {"303", 3, true},
        {kChave, 4, true},  // an access key names one document whoever issued it
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.chave) + " " + std::to_string(c.fornecedorGravado));
        Executa("DELETE FROM TNFNNota");
        Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota, IdFornecedor) "
                "VALUES (1, 50, 'CONCLUIDA', ?, 303, ?)",
                {std::string(c.chave), c.fornecedorGravado});
        auto nota = Nota(c.chave);
        nota->Modelo = "01";
        if (c.recusa) {
            EXPECT_THROW(nota->Save(), DovException);
            EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 1);
        } else {
            EXPECT_NO_THROW(nota->Save());
            EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 2);
        }
    }
    // Each supplier's is found by its number.
    Executa("DELETE FROM TNFNNota");
    // One invoice numbered 303 for each supplier, with ids 53 and 54.
    for (int fornecedor : {3, 4}) {
        Executa("INSERT INTO TNFNNota (Empresa, IdNota, Situacao, ChaveAcesso, Nota, IdFornecedor) "
                "VALUES (1, ?, 'CONCLUIDA', '303', 303, ?)",
                {50 + fornecedor, fornecedor});
    }
    for (int fornecedor : {3, 4}) {
        auto achada = TNotaFiscalEntradaVorn::LocalizaPorNumeroDoFornecedor("303", fornecedor);
        ASSERT_NE(achada, nullptr);
        EXPECT_EQ(achada->IdFornecedor, fornecedor);
    }
    EXPECT_EQ(TNotaFiscalEntradaVorn::LocalizaPorNumeroDoFornecedor("303", 5), nullptr);
}
