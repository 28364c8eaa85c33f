/*
 * Feeds electronic invoice (NF-e) XML built from fixtures to an entry invoice object, then checks
 * both the object and the rows left in the database. SetUp seeds a supplier, products and supplier
 * links; a test picks or alters a fixture, loads it through Carrega and compares fields, items and
 * table counts. Loading has side effects of its own: an unknown supplier or recipient is
 * registered by CarregaXML, before any Save. The exact counts therefore rely on the tables holding
 * just the seed rows plus what the running test loaded.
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
#include "tests/converter/engine/NFeFixtures.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

// Reads the single value of a query as an integer, with valores bound to the ? marks. Despite its
// name it also fetches ids, as in SELECT IdFornecedor.
int Contagem(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}

// The target knows the fixtures' usual supplier (id 3), its product codes
// A-100 (product 10) and CX-12 (product 12, boxes of 12), and a generic
// product 90; not the recipient.
class NotaEntradaXMLTest : public ::testing::Test {
protected:
    // Inserts referenced rows before the rows that name them: cities, then the supplier living in
    // one of them, then products, then the links joining products to supplier 3.
    void SetUp() override {
        Executa("INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, "
                "AtualizaCusto, AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', "
                "'S', 'S', 'N')");
        Executa("INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, UF, IdPais) "
                "VALUES (3550308, 'SAO PAULO', 'M', '01001000', 3550308, 'SP', 1058)");
        Executa("INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, UF, IdPais) "
                "VALUES (3106200, 'BELO HORIZONTE', 'M', '30140000', 3106200, 'MG', 1058)");
        Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
                "VALUES (3, 'DISTRIBUIDORA EXEMPLO', '11222333000181', 3550308)");
        InsereProduto(10, "ARROZ", "UN", 1);
        InsereProduto(12, "SABONETE", "UN", 1);
        InsereProduto(90, "PRODUTO GENERICO", "UN", 1);
        Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo, QtdeEmbalagem) "
                "VALUES (10, 3, 'A-100', 1)");
        // The packaging of 12 sits on the supplier's link, while product 12 itself has a packaging
        // of 1, so a quantity multiplied by 12 can only have used the link.
        Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo, QtdeEmbalagem) "
                "VALUES (12, 3, 'CX-12', 12)");
        // Makes product 90 the fallback that items without a link for their supplier and code are
        // expected to receive.
        GravaParametro(TParametroEnum::VdaProdutoGenerico, 90);
    }
    // Passes id twice, so the product is its own IdProdutoPrincipal.
    static void InsereProduto(int id, const std::string& descricao, const std::string& embalagem, int qtde) {
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
                "Ativo) VALUES (?, ?, ?, ?, ?, 'S')",
                {id, id, descricao, embalagem, qtde});
    }
    // Returns a loaded but unsaved invoice owned by the caller. An exception from CarregaXML
    // passes through and fails the test, so tests that expect a rejection call CarregaXML
    // themselves.
    static std::unique_ptr<TNotaFiscalEntradaVorn> Carrega(const NFeFixtures::TNFeFixture& f) {
        auto nota = TNotaFiscalEntradaVorn::Create(mne55);
        nota->CarregaXML(f.Xml(), "nota.xml");
        return nota;
    }
    // Takes the fixture by value, so the caller's copy keeps its recipient. Without this step a
    // load would also add the recipient to TGerPessoa.
    static NFeFixtures::TNFeFixture SemDestinatario(NFeFixtures::TNFeFixture f) {
        f.ComDest = false;
        return f;
    }

    // Members are built in declaration order and destroyed in reverse, so the database exists
    // before the services start and outlasts them. Both are ready when SetUp runs its first
    // insert.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(NotaEntradaXMLTest, TheInvoiceTakesTheDocumentsNumbersTotalsAndItsKnownSupplier) {
    auto nota = Carrega(SemDestinatario(NFeFixtures::Normal()));
    EXPECT_EQ(nota->Nota, 1234);
    // The access key repeats values checked nearby: after the first six digits come the issuer's
    // CNPJ 11222333000181, model 55, series 001 and number 000001234.
    EXPECT_EQ(nota->ChaveAcesso, "35241211222333000181550010000012341000012345");
    EXPECT_EQ(nota->Modelo, "55");
    EXPECT_EQ(nota->Serie, "1");
    EXPECT_EQ(nota->CFOP, "6102");
    EXPECT_EQ(nota->IdFornecedor, 3);
    // The flag tells whether this load registered the supplier, not whether the supplier exists,
    // so it is false for the seeded supplier 3.
    EXPECT_FALSE(nota->FornecedorCadastrado);
    EXPECT_TRUE(nota->EntradaComXML);
    EXPECT_EQ(nota->EntradaSaida, esnEntrada);
    EXPECT_EQ(nota->IdDestinatario, 0);
    EXPECT_DOUBLE_EQ(double(nota->TotalProdutos), 124.93);
    EXPECT_DOUBLE_EQ(double(nota->TotalNota), 127.93);
    EXPECT_DOUBLE_EQ(double(nota->IcmsValor), 19.99);
    EXPECT_DOUBLE_EQ(double(nota->IPIValor), 5.00);
    EXPECT_DOUBLE_EQ(double(nota->Frete().FreteNotaValor), 5.00);
    // Sum of the item quantities: 10 + 3.5 = 13.5.
    EXPECT_DOUBLE_EQ(double(nota->Quantidade), 13.5);
    // One supplier is the seed row alone, and zero people confirms that a document without a
    // recipient registers nobody.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagFornecedor"), 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TGerPessoa"), 0);
}

TEST_F(NotaEntradaXMLTest, ALinkedItemIsItsProductAndAnUnknownOneTheGenericUnderTheSuppliersName) {
    auto nota = Carrega(SemDestinatario(NFeFixtures::Normal()));
    // ASSERT stops the test here on a wrong count, before GetItem asks for an item that is not
    // there.
    ASSERT_EQ(nota->Itens().Count(), 2);
    const TItemNFEntrada& ligado = nota->Itens().GetItem(0);
    EXPECT_TRUE(ligado.ProdutoIdentificado);
    EXPECT_EQ(ligado.IdProduto, 10);
    EXPECT_EQ(ligado.ProdutoXML.cProd, "A-100");
    EXPECT_EQ(ligado.ProdutoXML.cEAN, "7891234567895");
    EXPECT_DOUBLE_EQ(ligado.Qtde, 10);
    EXPECT_DOUBLE_EQ(ligado.TotalBruto, 100);
    const TItemNFEntrada& generico = nota->Itens().GetItem(1);
    // No link has this item's code, so it becomes product 90 but keeps the document's own
    // description and code, apostrophe included, so that a user can still tell what was bought.
    EXPECT_FALSE(generico.ProdutoIdentificado);
    EXPECT_EQ(generico.IdProduto, 90);
    EXPECT_EQ(generico.Descricao, "FEIJAO CARIOCA 1KG");
    EXPECT_EQ(generico.Codigo, "B'200");
    EXPECT_EQ(generico.ProdutoXML.cEAN, "");  // "SEM GTIN"
    EXPECT_DOUBLE_EQ(generico.Qtde, 3.5);
}

TEST_F(NotaEntradaXMLTest, APackagingOfTheSuppliersLinkMultipliesTheQuantityAndDividesTheUnitValue) {
    auto nota = Carrega(SemDestinatario(NFeFixtures::Embalagens()));
    ASSERT_EQ(nota->Itens().Count(), 2);
    struct Caso {
        int idProduto;
        double qtde, valor, bruto;
    };
    // The first item is linked with a packaging of 12: 24 units at 5.00 equal 2 boxes at 60.00,
    // and the gross stays 120.00 either way. The second has no link and falls to the generic
    // product, where 6 x 5.25 = 31.50.
    const Caso casos[] = {{12, 24, 5, 120}, {90, 6, 5.25, 31.5}};
    for (int i = 0; i < 2; ++i) {
        const TItemNFEntrada& item = nota->Itens().GetItem(i);
        EXPECT_EQ(item.IdProduto, casos[i].idProduto) << i;
        EXPECT_DOUBLE_EQ(item.Qtde, casos[i].qtde) << i;
        EXPECT_DOUBLE_EQ(item.Valor, casos[i].valor) << i;
        EXPECT_DOUBLE_EQ(item.TotalBruto, casos[i].bruto) << i;
    }
}

TEST_F(NotaEntradaXMLTest, TheCollectedFcpStAndTheMedicinesParticularsComeFromTheDocument) {
    auto nota = Carrega(SemDestinatario(NFeFixtures::ComST()));
    ASSERT_EQ(nota->Itens().Count(), 2);
    const TItemNFEntrada& st = nota->Itens().GetItem(0);
    // The value follows from the base and the rate: 109.20 x 2% = 2.184, kept as 2.18.
    EXPECT_DOUBLE_EQ(st.FCPST().Recolhido.Base, 109.20);
    EXPECT_DOUBLE_EQ(st.FCPST().Recolhido.Aliquota, 2.00);
    EXPECT_DOUBLE_EQ(st.FCPST().Recolhido.Valor, 2.18);
    EXPECT_EQ(st.ProdutoXML.CEST, "0300700");
    const TItemNFEntrada& med = nota->Itens().GetItem(1);
    // The same 13-digit code must reach both the item's own field and its copy of the document's
    // medicine data.
    EXPECT_EQ(med.CodMSaude, "1234567890123");
    EXPECT_EQ(med.MedicamentoXML.cProdANVISA, "1234567890123");
    EXPECT_EQ(med.MedicamentoXML.vPMC, Currency(19.90));
    // The item's 2.18 must also reach the invoice total.
    EXPECT_DOUBLE_EQ(double(nota->FCPSTRecolhidoValor), 2.18);
    EXPECT_DOUBLE_EQ(double(nota->IcmsSTValor), 13.86);
}

TEST_F(NotaEntradaXMLTest, AnUnknownSupplierIsRegisteredOnceWithANoteOfHowItCame) {
    // Nothing is saved in this test, so the supplier row found below was written by the load
    // itself.
    auto primeira = Carrega(SemDestinatario(NFeFixtures::FornecedorDesconhecido()));
    EXPECT_TRUE(primeira->FornecedorCadastrado);
    const int id = Contagem("SELECT IdFornecedor FROM TPagFornecedor WHERE CPFCNPJ = '99888777000166'");
    EXPECT_GT(id, 0);
    EXPECT_EQ(primeira->IdFornecedor, id);
    // Searches for the sentence anywhere in Obs, so other text may surround it. The accented
    // letter makes the match depend on this source and the database text using the same encoding.
    EXPECT_NE(VarToStr(SelectValueParams("SELECT Obs FROM TPagFornecedor WHERE IdFornecedor = ?", {id}))
                  .find("CADASTRADO AUTOMATICAMENTE ATRAVÉS DE ENTRADA DE NOTA FISCAL POR XML"),
              std::string::npos);
    // Every item is the generic one: the new supplier has no links.
    for (int i = 0; i < primeira->Itens().Count(); ++i) {
        EXPECT_EQ(primeira->Itens().GetItem(i).IdProduto, 90);
    }

    // A second load of the same document must find the row made by the first, so the flag turns
    // false, the id stays the same and the count stays at one.
    auto segunda = Carrega(SemDestinatario(NFeFixtures::FornecedorDesconhecido()));
    EXPECT_FALSE(segunda->FornecedorCadastrado);
    EXPECT_EQ(segunda->IdFornecedor, id);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagFornecedor WHERE CPFCNPJ = '99888777000166'"), 1);
}

TEST_F(NotaEntradaXMLTest, AnUnknownRecipientIsRegisteredAndAKnownOneFound) {
    // Uses the fixture with its recipient, whom SetUp does not seed, so this load has to create
    // the person and the next one has to reuse it.
    auto primeira = Carrega(NFeFixtures::Normal());
    EXPECT_GT(primeira->IdDestinatario, 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TGerPessoa WHERE CPFCNPJ = '11444777000161'"), 1);
    auto segunda = Carrega(NFeFixtures::Normal());
    EXPECT_EQ(segunda->IdDestinatario, primeira->IdDestinatario);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TGerPessoa WHERE CPFCNPJ = '11444777000161'"), 1);
}

TEST_F(NotaEntradaXMLTest, TheDocumentsDirectionAndPaymentKindSetTheInvoices) {
    struct Caso {
        const char* tpNF;
        const char* indPag;
        uint8_t entradaSaida;
        const char* tipoPagamento;
        uint8_t financeiro;
    };
    // tpNF is written from the issuer's side, so the issuer's outgoing note (1) is an entry here
    // and its incoming note (0) an exit. The payment kind is kept as text, and of these three
    // cases only 9 leaves the invoice without financial entries.
    const Caso casos[] = {{"1", "1", esnEntrada, "1", fnPendente},
                          {"0", "0", esnSaida, "0", fnPendente},
                          {"1", "9", esnEntrada, "9", fnSemFinanceiro}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tpNF) + "/" + c.indPag);
        auto f = SemDestinatario(NFeFixtures::Normal());
        f.tpNF = c.tpNF;
        f.indPag = c.indPag;
        auto nota = Carrega(f);
        // The enum values are held in uint8_t, a character type, so they are compared as int to
        // make a failure show plain numbers.
        EXPECT_EQ(int(nota->EntradaSaida), int(c.entradaSaida));
        EXPECT_EQ(nota->TipoPagamento, c.tipoPagamento);
        EXPECT_EQ(int(nota->Financeiro), int(c.financeiro));
    }
}

TEST_F(NotaEntradaXMLTest, ADocumentThatIsNoNFeRegistersNothing) {
    struct Caso {
        const char* nome;
        std::string xml;
    };
    auto semIde = SemDestinatario(NFeFixtures::FornecedorDesconhecido());
    semIde.ComIde = false;
    auto raizErrada = SemDestinatario(NFeFixtures::FornecedorDesconhecido());
    raizErrada.Raiz = "cteProc";
    // The unknown supplier's note, with one text changed.
    const auto alterada = [](const std::string& de, const std::string& para) {
        // Starts from the fixture with its recipient, so a load that went too far could leave a
        // person behind as well as a supplier.
        std::string xml = NFeFixtures::FornecedorDesconhecido().Xml();
        // Changes the first occurrence only. If the fixture no longer contains the text, find
        // gives npos and replace throws, so a case cannot quietly run on unaltered XML.
        xml.replace(xml.find(de), de.size(), para);
        return xml;
    };
    // The cases range from text that is not XML to well-formed notes with a good issuer and one
    // bad item. The latter matter most: an error that lies deep in the document must still leave
    // no supplier registered.
    const Caso casos[] = {
        {"empty", ""},
        {"not xml", "isto não é xml"},
        {"cut short", SemDestinatario(NFeFixtures::FornecedorDesconhecido()).Xml().substr(0, 400)},
        {"no ide", semIde.Xml()},
        {"other document", raizErrada.Xml()},
        {"a DTD declaring an entity", alterada("<nfeProc", "<!DOCTYPE nfeProc [<!ENTITY e \"x\">]><nfeProc")},
        {"a foreign namespace", alterada("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"",
                                         "<nfeProc xmlns=\"urn:outra\"")},
        {"an item without description", alterada("<xProd>FEIJAO CARIOCA 1KG</xProd>", "<xProd></xProd>")},
        {"a negative quantity", alterada("<qCom>3.5000</qCom>", "<qCom>-3.5000</qCom>")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Created outside the try block so that its state can be checked after the exception.
        auto nota = TNotaFiscalEntradaVorn::Create(mne55);
        try {
            nota->CarregaXML(c.xml, "fornecedor.xml");
            // Reached only when the load returns normally. An exception of another type is not
            // caught here and fails the test too.
            ADD_FAILURE() << "read";
        } catch (const EArquivoDFeInvalido& e) {
            // rfind with position 0 matches only at the start, so the message must open with this
            // text and the file name given to CarregaXML, while the detail after it is free.
            EXPECT_EQ(std::string(e.what()).rfind("Arquivo XML Inválido: fornecedor.xml", 0), 0u) << e.what();
        }
        // A rejected document must not leave the invoice half filled.
        EXPECT_EQ(nota->Itens().Count(), 0);
        EXPECT_FALSE(nota->EntradaComXML);
        EXPECT_FALSE(nota->FornecedorCadastrado);
    }
    // Neither the unknown issuer nor the recipient of these notes.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagFornecedor"), 1);
    // Checked after the loop, so the two counts cover all the cases together.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TGerPessoa"), 0);
}

// Suppliers keep their document's digits: an issuer whose CNPJ is written
// with its punctuation is found by them, and one the target lacks is
// registered once with the digits alone.
TEST_F(NotaEntradaXMLTest, AnIssuersPunctuatedCnpjFindsItsSupplierByTheDigits) {
    struct Caso {
        const char* nome;
        NFeFixtures::TNFeFixture fixture;
        const char* cnpj;
        const char* digitos;
    };
    const Caso casos[] = {
        {"known", NFeFixtures::Normal(), "11.222.333/0001-81", "11222333000181"},
        {"unknown", NFeFixtures::FornecedorDesconhecido(), "99.888.777/0001-66", "99888777000166"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = SemDestinatario(c.fixture);
        f.EmitCNPJ = c.cnpj;
        auto primeira = Carrega(f);
        auto segunda = Carrega(f);
        // Only the second load's flag is checked, because the first differs by case: the known
        // supplier is merely found, the unknown one is registered.
        EXPECT_FALSE(segunda->FornecedorCadastrado);
        EXPECT_EQ(segunda->IdFornecedor, primeira->IdFornecedor);
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagFornecedor WHERE CPFCNPJ = ?", {c.digitos}), 1);
        EXPECT_EQ(Contagem("SELECT IdFornecedor FROM TPagFornecedor WHERE CPFCNPJ = ?", {c.digitos}),
                  primeira->IdFornecedor);
    }
    EXPECT_EQ(Contagem("SELECT IdFornecedor FROM TPagFornecedor WHERE CPFCNPJ = '11222333000181'"), 3);
    // Four loads end with two suppliers: the seeded one and a single new row for the unknown
    // issuer.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagFornecedor"), 2);
}

// An item of a Simples Nacional issuer comes with a CSOSN and no CST: its
// CST stays empty and the CSOSN stays in its copy of the taxes.
TEST_F(NotaEntradaXMLTest, ASimplesNacionalItemKeepsItsCsosnAndAnEmptyCst) {
    auto nota = Carrega(SemDestinatario(NFeFixtures::ComST()));
    ASSERT_EQ(nota->Itens().Count(), 2);
    // One document mixes both regimes. Item 0 has a CST, so the empty one on item 1 belongs to
    // that item and is not a gap in the whole load.
    EXPECT_EQ(nota->Itens().GetItem(0).ICMS().CST, "10");
    const TItemNFEntrada& simples = nota->Itens().GetItem(1);
    EXPECT_EQ(simples.ICMS().CST, "");
    EXPECT_EQ(simples.Imposto.ICMS.CSOSN, csosn202);
}

TEST_F(NotaEntradaXMLTest, AnInvoiceReadFromADocumentIsSavedWithItsTextAndReadsBackItsItems) {
    auto nota = Carrega(SemDestinatario(NFeFixtures::Normal()));
    nota->Situacao = snConcluida;
    nota->Save();
    // Firebird's CONTAINING looks for the text anywhere in the column, ignoring case, so this
    // shows that the document was stored along with the invoice. IdNota is read after Save, once
    // the row exists.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE IdNota = ? AND EntradaComXML = 'S' AND "
                       "XML CONTAINING 'ARROZ TIPO 1 5KG'",
                       {nota->IdNota}),
              1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto WHERE IdNota = ?", {nota->IdNota}), 2);
    // Loads into a fresh object, so the values below come from the database and not from the
    // memory of the invoice just saved.
    auto carregada = TNotaFiscalEntradaVorn::Create();
    carregada->Load(nota->IdNota);
    ASSERT_EQ(carregada->Itens().Count(), 2);
    EXPECT_EQ(carregada->Itens().GetItem(0).IdProduto, 10);
    EXPECT_EQ(carregada->Itens().GetItem(0).ProdutoXML.cProd, "A-100");
    EXPECT_EQ(carregada->Itens().GetItem(1).IdProduto, 90);
    // The item must come back still marked as unidentified; having the generic product's id does
    // not make it identified.
    EXPECT_FALSE(carregada->Itens().GetItem(1).ProdutoIdentificado);
}
