/*
 * Imports purchase invoices from a Firebird source file into a scratch target database and checks
 * the headers, items, movements and last-purchase fields that result. CriaOrigem fills the source
 * with a small fixed set of invoices, and SetUp gives the target the operation, supplier and
 * products they refer to. Most tests pass a list of product ids to the fixture's Importa, which
 * runs the routine inside a wrapper that can refuse rows after they were written. The rows hold
 * products, not invoices, so an invoice is put together across several rows, and much of the
 * checking is about what remains of it when one of those rows is undone.
 */
#include "converter/engine/UImportNotasEntrada.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The product of the row's ID, as the target holds it.
class TProdutoDaNota : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoDaNota, UProdutoVorn::TProduto)
public:
    // The base loads first, so that the id and description set afterwards are the ones that stay.
    void CarregaOrigem(TMemDataSet& ds) override {
        UProdutoVorn::TProduto::CarregaOrigem(ds);
        SetIdProduto(ds.FieldByName("ID").AsInteger());
        SetDescricao("PRODUTO " + std::to_string(IdProduto));
    }
};

// Runs the import, then refuses the rows of the products it names after
// they were written: the runner undoes what they wrote behind the
// routine's back.
class TRecusaDepoisDeGravar : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRecusaDepoisDeGravar)
public:
    using TRotinaImportacao::TRotinaImportacao;
    // Not owned. It has to be set before the run starts, and the routine must outlive this
    // wrapper's use of it.
    TRotinaImportacao* Interna = nullptr;
    // Product ids, compared with the row's ID.
    std::set<int> Recusados;
    // The routine's own start, as the runner would call it.
    void Iniciar() override {
        // The runner knows only the wrapper, so the wrapper passes the start on; without this the
        // inner routine would never be told that a new run begins.
        TRotinaImportacao::Iniciar();
        Interna->Iniciar();
    }
    void ImportarRegistro(TMemDataSet& dataSet) override {
        // A false result means that the inner routine passed the row over. The wrapper has to
        // report that itself, because the runner counts what the wrapper does.
        if (!Interna->ImportaLinha(dataSet)) {
            PulaRegistro();
        }
        // Checked after ImportaLinha, so the row's header, item and movement already exist when it
        // is refused. The inner routine returned normally and hears nothing of the refusal.
        if (Recusados.count(dataSet.FieldByName("ID").AsInteger()) > 0) {
            throw DovException("recusada depois de gravar");
        }
    }
};

// The target refuses the invoice row of product 13.
const char* const kDdl = R"(
CREATE EXCEPTION E_ITEM_RECUSADO 'item recusado';
SET TERM ^ ;
CREATE TRIGGER TNFNPRODUTO_RECUSA FOR TNFNProduto BEFORE INSERT AS
BEGIN
  IF (EXISTS (SELECT 1 FROM TEstProdutoMovimento M WHERE M.IdMovimento = NEW.IdMovimento AND M.IdProduto = 13)) THEN
    EXCEPTION E_ITEM_RECUSADO;
END^
SET TERM ; ^
)";

// Both keys are 44 characters long, the full width of ChaveNfe, and contain the CNPJ that SetUp
// gives supplier 3.
const char* const kChaveA = "51201211444777000161550010000001011000001010";
const char* const kChaveB = "51201211444777000161550010000002021000002020";

// An entry's costs apart from its factory cost: its factory cost plus
// these (exact in binary, so the target's columns hold them as written).
constexpr double DeltaCustoOrigem = 0.125;
// The cost test rests on this one: product 11, bought at 5, gets 5.5, and product 12, bought at 7,
// gets 7.5.
constexpr double DeltaCustoReposicao = 0.5;
constexpr double DeltaCustoMedioReposicao = 0.375;
constexpr double DeltaCustoMedio = 0.25;

// The source's entries: invoice rows (TestNfe) and their products
// (TEstNfeProd) of company 1.
void CriaOrigem(const std::string& caminho) {
    // A connection of its own, apart from the target's, because this database plays the foreign
    // system that is imported from.
    TSQLConnection c;
    c.Params().SetValue("DataBase", caminho);
    c.Params().SetValue("User_Name", "SYSDBA");
    c.Params().SetValue("Password", "masterkey");
    // With forced writes off, Firebird leaves the flushing to the operating system, which is
    // quicker and enough for a throwaway file.
    c.Params().SetValue("ForcedWrites", "False");
    c.CreateDatabase("UTF8");
    c.ExecuteDirect("CREATE TABLE TestModeloDocumento (IdModeloDocumento INTEGER, ModeloDocumento VARCHAR(2))");
    // The three amounts keep five decimals here, one more than the target is expected to hold; the
    // rounding test depends on that extra digit.
    c.ExecuteDirect(
        "CREATE TABLE TestNfe (Empresa INTEGER, CodigoId INTEGER, DataEntrada TIMESTAMP, DataEmissao TIMESTAMP, "
        "DataChegada TIMESTAMP, NumeroNfe VARCHAR(20), ChaveNfe VARCHAR(44), QtdeItems NUMERIC(15,4), "
        "TotalNota NUMERIC(18,5), TotalProdutos NUMERIC(18,5), Desconto NUMERIC(18,5), IdModeloDocumento INTEGER, "
        "Fornecedor INTEGER, EstTransito CHAR(1), Natureza INTEGER)");
    // CustoFabrica, CustoReposicao and CustoTotal have five decimals, the other cost columns four.
    // The deltas above have at most three, so they fit either kind.
    c.ExecuteDirect(
        "CREATE TABLE TEstNfeProd (Empresa INTEGER, CodigoId INTEGER, Produto INTEGER, Identificador INTEGER, "
        "CsosnRevenda VARCHAR(3), VendaCsf1 VARCHAR(2), CFOP VARCHAR(4), Almox INTEGER, Qtde NUMERIC(15,4), "
        "ValorDesconto NUMERIC(15,2), CustoFabrica NUMERIC(18,5), CustoOrigem NUMERIC(15,4), "
        "CustoReposicao NUMERIC(18,5), CustoMedioReposicao NUMERIC(15,4), CustoTotal NUMERIC(18,5), "
        "CustoMedio NUMERIC(15,4), MargemLucro NUMERIC(15,4), CustoMeiaNota NUMERIC(15,4), "
        "PrSugerido NUMERIC(15,4), PrPraticado NUMERIC(15,4), UtilizarCusto CHAR(1))");
    // Each invoice points to this row through IdModeloDocumento 1, and the import is expected to
    // write its '55' as the header's Modelo.
    c.ExecuteDirect("INSERT INTO TestModeloDocumento VALUES (1, '55')");
    struct Nota {
        int empresa, id;
        const char* data;
        const char* numero;
        const char* chave;  // nullptr: none
        double total;
        const char* transito;
        int natureza;
    };
    // 101, 202 and 303 are the invoices that qualify, with natures 11, 12 and 22; 303 lacks a key
    // and so has to be recognised in another way. The remaining four each give one reason to be
    // left out.
    const Nota notas[] = {
        {1, 101, "2024-03-10 10:00:00", "101", kChaveA, 38, "N", 11},
        {1, 202, "2024-04-02 09:00:00", "202", kChaveB, 8, "N", 12},
        {1, 303, "2024-05-20 08:00:00", "303", nullptr, 30, "N", 22},
        {1, 404, "2024-06-01 08:00:00", "404", "K404", 5, "S", 11},   // still in transit
        {1, 505, "2024-06-02 08:00:00", "505", "K505", 5, "N", 51},   // no purchase
        {2, 606, "2024-06-03 08:00:00", "606", "K606", 5, "N", 11},   // another company
        {1, 707, "2023-01-01 08:00:00", "707", "K707", 9, "N", 11},   // an older purchase of product 11
    };
    for (const Nota& n : notas) {
        IQueryPtr q = NewQuery(&c);
        // The literals are the same for all invoices: 2 for QtdeItems, no discount, model 1 and
        // supplier 3. QtdeItems is not counted from the items below: invoice 202 gets four of
        // them.
        q->SQL().SetText(
            "INSERT INTO TestNfe (Empresa, CodigoId, DataEntrada, DataEmissao, DataChegada, NumeroNfe, ChaveNfe, "
            "QtdeItems, TotalNota, TotalProdutos, Desconto, IdModeloDocumento, Fornecedor, EstTransito, Natureza) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 2, ?, ?, 0, 1, 3, ?, ?)");
        q->Params()[0].SetValue(n.empresa);
        q->Params()[1].SetValue(n.id);
        // Entry, issue and arrival share one date, so these invoices do not show which of the
        // three decides the latest purchase.
        q->Params()[2].SetValue(std::string(n.data));
        q->Params()[3].SetValue(std::string(n.data));
        q->Params()[4].SetValue(std::string(n.data));
        q->Params()[5].SetValue(std::string(n.numero));
        // An empty Variant writes NULL. The null pointer has to be tested first, since a
        // std::string cannot be built from it.
        q->Params()[6].SetValue(n.chave != nullptr ? Variant(std::string(n.chave)) : Variant());
        q->Params()[7].SetValue(n.total);
        // With no discount, the invoice total and the products' total are the same figure; for 101
        // it is 2 x 5 + 4 x 7 = 38.
        q->Params()[8].SetValue(n.total);
        q->Params()[9].SetValue(std::string(n.transito));
        q->Params()[10].SetValue(n.natureza);
        q->ExecSQL();
    }
    struct Item {
        int empresa, nota, produto;
        double qtde, custo;
    };
    // Product 11 stands on both 101 and the older 707, with quantities 2 and 9, so the quantity
    // tells which purchase was taken. Product 20 is on no invoice at all.
    const Item itens[] = {
        {1, 101, 11, 2, 5},  {1, 101, 12, 4, 7},  {1, 202, 13, 1, 8}, {1, 202, 14, 1, 3},
        {1, 303, 15, 3, 10}, {1, 303, 16, 1, 2},  {1, 404, 17, 1, 5}, {1, 505, 18, 1, 5},
        {2, 606, 19, 1, 5},  {1, 707, 11, 9, 1},  {1, 202, 21, 2, 6}, {1, 202, 22, 1, 9},
    };
    for (const Item& i : itens) {
        IQueryPtr q = NewQuery(&c);
        q->SQL().SetText(
            "INSERT INTO TEstNfeProd (Empresa, CodigoId, Produto, Identificador, CsosnRevenda, VendaCsf1, CFOP, "
            "Almox, Qtde, ValorDesconto, CustoFabrica, CustoOrigem, CustoReposicao, CustoMedioReposicao, CustoTotal, "
            "CustoMedio, MargemLucro, CustoMeiaNota, PrSugerido, PrPraticado, UtilizarCusto) "
            "VALUES (?, ?, ?, 1, '102', '50', '1102', 1, ?, 0, ?, ?, ?, ?, ?, ?, 30, 0, 0, ?, 'S')");
        q->Params()[0].SetValue(i.empresa);
        q->Params()[1].SetValue(i.nota);
        q->Params()[2].SetValue(i.produto);
        q->Params()[3].SetValue(i.qtde);
        // Each cost column its own value, so that a cost read from the
        // wrong column shows.
        q->Params()[4].SetValue(i.custo);                              // CustoFabrica
        q->Params()[5].SetValue(i.custo + DeltaCustoOrigem);           // CustoOrigem
        q->Params()[6].SetValue(i.custo + DeltaCustoReposicao);        // CustoReposicao
        q->Params()[7].SetValue(i.custo + DeltaCustoMedioReposicao);   // CustoMedioReposicao
        // The line's total, not a unit cost: 4 x 7 = 28 for product 12.
        q->Params()[8].SetValue(i.qtde * i.custo);                     // CustoTotal
        q->Params()[9].SetValue(i.custo + DeltaCustoMedio);            // CustoMedio
        // The price agrees with the fixed margin of 30 per cent: a cost of 5 gives 6.5.
        q->Params()[10].SetValue(i.custo * 1.3);
        q->ExecSQL();
    }
    // The file is let go before SetUp opens it again through TSourceConnection.
    c.Close();
}

// Holds a source file and a target database for one test. The target starts with operation 1,
// supplier 3 and products 11 to 22, and no invoices; a test that needs another supplier or product
// adds it first.
class ImportNotasEntradaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These parameters live outside the fixture, so they are reset before and after each test;
        // otherwise values read in one test could be carried into the next.
        UParametrosVdr::Reinicia();
        // Selects the source company whose entries count. Invoice 606 belongs to company 2 and so
        // must be ignored.
        IdEmpresaOrigem = 1;
        // The imported movements need this operation; one test deletes it to see the run stop.
        Executa("INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, "
                "AtualizaCusto, AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', "
                "'S', 'S', 'N')");
        Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
                "VALUES (3, 'DISTRIBUIDORA', '11444777000161', 3998)");
        // Product 20 is included though it has no purchase, so that passing it over is due to the
        // source and not to a product absent from the target.
        for (int id = 11; id <= 22; ++id) {
            InsereProduto(id);
        }
        CriaOrigem(Dir.File("origem.fdb"));
        TSourceSettings s;
        s.Protocol = "firebird-2.5";
        s.Database = Dir.File("origem.fdb");
        s.User = "SYSDBA";
        s.Password = "masterkey";
        Origem = std::make_unique<TSourceConnection>(s);
    }
    void TearDown() override { UParametrosVdr::Reinicia(); }

    // Works on the default connection, which is the target here; changes to the source go through
    // AlteraOrigem instead.
    static void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText(sql);
        // Parameters count from 0 and are filled in the order of the question marks, so valores
        // must have one entry for each.
        for (size_t i = 0; i < valores.size(); ++i) {
            q->Params()[int(i)].SetValue(valores[i]);
        }
        q->ExecSQL();
    }
    static void InsereProduto(int id) {
        // The id is given twice: each product is its own principal product.
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, Ativo) "
                "VALUES (?, ?, ?, 'UN', 1, 'S')",
                {id, id, "PRODUTO " + std::to_string(id)});
    }
    // Returns the first column of the first row as a number, so the tests use it to fetch an
    // IdNota as well as to count.
    static int Contagem(const std::string& sql, const std::vector<Variant>& valores = {}) {
        return SelectValueParams(sql, valores).AsInteger();
    }
    // A statement run on the source before the import reads it.
    void AlteraOrigem(const std::string& sql) {
        TSQLConnection c;
        c.Params().SetValue("DataBase", Dir.File("origem.fdb"));
        c.Params().SetValue("User_Name", "SYSDBA");
        c.Params().SetValue("Password", "masterkey");
        c.Open();
        c.ExecuteDirect(sql);
        c.Close();
    }
    // The products through the headless runner; those of recusados are
    // refused after they were written.
    TResultadoImportacao Importa(const std::vector<int>& produtos, const std::set<int>& recusados = {}) {
        TMemDataSet linhas;
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        linhas.SetFieldDefs(defs);
        // The rows keep the order of produtos. That order decides which product creates an invoice
        // and which ones join it, and it gives the line number that a refusal reports.
        for (int id : produtos) {
            linhas.AppendRow({Variant(id)});
        }
        linhas.Open();
        auto rotina =
            TImportNotasEntrada::ClassInfo()->Cria(Origem.get(), TProdutoDaNota::ClassInfo(), &Db.Connection());
        // The wrapper gets the same source, reader and target as the routine it wraps. Both are
        // locals here, so the pointer set next stays valid until the run has ended.
        TRecusaDepoisDeGravar recusa(Origem.get(), TProdutoDaNota::ClassInfo(), &Db.Connection());
        recusa.Interna = rotina.get();
        recusa.Recusados = recusados;
        return TImportador(recusa, Db.Connection()).Executa(linhas);
    }

    // Members are destroyed in reverse order, so Origem goes first and Dir last: the connection to
    // origem.fdb ends before the directory object that holds the file.
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Db{kDdl};
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TSourceConnection> Origem;
};

}  // namespace

TEST_F(ImportNotasEntradaTest, ItsDescriptionAndCleanUps) {
    EXPECT_EQ(TImportNotasEntrada::ClassInfo()->Descricao(), "Notas Entrada");
    // The comparison covers both the exact text, down to the trailing blank of the first command,
    // and the order: movements drop their link to the invoice, then items and purchase movements
    // go, and the headers come last.
    const std::vector<std::string> esperados = {"Update TEstProdutoMovimento Set IdNotaEntrada = null ",
                                                "DELETE FROM TNfnProduto",
                                                "Delete From TEstProdutoMovimento where idtipomovimento=9",
                                                "DELETE FROM TNfnNota"};
    EXPECT_EQ(TImportNotasEntrada::ClassInfo()->Cria(nullptr, nullptr, &Db.Connection())->ComandosLimpeza(), esperados);
}

TEST_F(ImportNotasEntradaTest, TwoProductsOfOneInvoiceMakeOneInvoiceWithTwoItems) {
    // Product 11 creates the header for invoice 101; product 12 comes from the same invoice and
    // has to join it.
    const TResultadoImportacao r = Importa({11, 12});
    EXPECT_EQ(r.Gravadas, 2);
    EXPECT_TRUE(r.Recusadas.empty());
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 1);
    // The source's id gives way to the target's next free one.
    const int id = Contagem("SELECT IdNota FROM TNFNNota WHERE ChaveAcesso = ? AND Nota = 101 AND "
                            "Situacao = 'CONCLUIDA' AND IdFornecedor = 3 AND Modelo = '55' AND IdAlmoxarifado = 1",
                            {std::string(kChaveA)});
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto WHERE IdNota = ?", {id}), 2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdNotaEntrada = ? AND IdTipoMovimento = 9",
                       {id}),
              2);
    // The latest purchase of product 11 (not the older 707), with its quantity.
    EXPECT_EQ(SelectValueParams("SELECT Qtde FROM TEstProdutoMovimento WHERE IdProduto = 11", {}).AsDouble(), 2.0);
    // Each product must also point back to the new header as its latest entry, by the target's id
    // and not by the source's 101.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto IN (11, 12) AND Ultentrada_Idnota = ? "
                       "AND Ultentrada_Idfornecedor = 3",
                       {id}),
              2);
}

TEST_F(ImportNotasEntradaTest, ProductsWithoutAQualifyingPurchaseArePassedOver) {
    // 17 in transit, 18 of a nature that is no purchase, 19 of another
    // company, 20 never bought.
    const TResultadoImportacao r = Importa({17, 18, 19, 20});
    EXPECT_EQ(r.Gravadas, 0);
    // Having nothing to import is not an error: the rows count as passed over, and the list of
    // refusals stays empty.
    EXPECT_EQ(r.Puladas, 4);
    EXPECT_TRUE(r.Recusadas.empty());
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento"), 0);
}

TEST_F(ImportNotasEntradaTest, AnInvoiceWithoutAKeyIsMetByItsNumber) {
    const TResultadoImportacao r = Importa({15, 16});
    EXPECT_EQ(r.Gravadas, 2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 1);
    // Without a key in the source, the invoice number takes its place in ChaveAcesso, which gives
    // the second product something to find the header by.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE ChaveAcesso = '303'"), 1);
    // The join goes through company and IdNota, so an item left without its header would not be
    // counted.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto P JOIN TNFNNota N ON N.Empresa = P.Empresa AND "
                       "N.IdNota = P.IdNota WHERE N.Nota = 303"),
              2);
}

TEST_F(ImportNotasEntradaTest, AFailingProductLeavesNothingOfItselfBehind) {
    // 13 is refused after its invoice and movement were written; 14 of the
    // same invoice then makes it afresh.
    const TResultadoImportacao r = Importa({11, 13, 14});
    EXPECT_EQ(r.Gravadas, 2);
    ASSERT_EQ(r.Recusadas.size(), 1u);
    // Lines count from 1: product 13 is the second of {11, 13, 14}.
    EXPECT_EQ(r.Recusadas[0].Linha, 2);
    EXPECT_NE(r.Recusadas[0].Mensagem.find("Produto: 13"), std::string::npos) << r.Recusadas[0].Mensagem;
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdProduto = 13"), 0);
    const int id = Contagem("SELECT IdNota FROM TNFNNota WHERE Nota = 202");
    EXPECT_GT(id, 0);
    // One header for 101, from product 11, and one for 202, from product 14.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto WHERE IdNota = ?", {id}), 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdNotaEntrada = ?", {id}), 1);
    // The product row existed before the import, so the undo has to restore its last-purchase
    // field and not just remove new rows.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto = 13 AND Ultentrada_Idnota IS NULL"), 1);

    // Alone, the refused product leaves no invoice either.
    Executa("DELETE FROM TNFNProduto");
    // Items go before the movements and headers they refer to.
    Executa("DELETE FROM TEstProdutoMovimento");
    Executa("DELETE FROM TNFNNota");
    // With no other product of invoice 202 in the run, a header that outlived the refusal would
    // show up in the count.
    const TResultadoImportacao so = Importa({13});
    EXPECT_EQ(so.Recusadas.size(), 1u);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento"), 0);
}

TEST_F(ImportNotasEntradaTest, TheCleanUpEmptiesTheInvoicesAndThePurchaseMovementsOnly) {
    ASSERT_EQ(Importa({11, 12}).Gravadas, 2);
    // A movement of type 1 where the import writes type 9; its id, 9000, is far above those the
    // import has just handed out.
    Executa("INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdProduto, IdTipoMovimento, Qtde) "
            "VALUES (1, 9000, 11, 1, 1)");
    TImportNotasEntrada::ClassInfo()->Cria(nullptr, nullptr, &Db.Connection())->Limpar();
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto"), 0);
    // The one left is the movement inserted above; the two purchase movements of products 11 and
    // 12 are gone.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento"), 1);
}

// The item's movement takes its product's costs as the import sets them:
// the factory cost from CustoFabrica, both the invoice and the replacement
// cost from CustoReposicao; the unit value is the factory cost.
TEST_F(ImportNotasEntradaTest, EveryItemOfAnInvoiceKeepsTheCostsItsProductWasBoughtAt) {
    ASSERT_EQ(Importa({11, 12}).Gravadas, 2);
    struct Caso {
        int produto;
        double valor, fabrica, nota, reposicao;
    };
    // Product 11 was bought at 5 (its replacement cost 5.5), 12 at 7 (7.5).
    for (const Caso& c : {Caso{11, 5, 5, 5.5, 5.5}, Caso{12, 7, 7, 7.5, 7.5}}) {
        SCOPED_TRACE(c.produto);
        struct Coluna {
            const char* nome;
            double esperado;
        };
        for (const Coluna& col : {Coluna{"Valor", c.valor}, Coluna{"Fabrica_Atual", c.fabrica},
                                  Coluna{"Nota_Atual", c.nota}, Coluna{"Reposicao_Atual", c.reposicao}}) {
            SCOPED_TRACE(col.nome);
            // A column name cannot be a parameter, so it is joined into the text from the fixed
            // list above; only the product is bound.
            const double lido = SelectValueParams(std::string("SELECT ") + col.nome +
                                                      " FROM TEstProdutoMovimento WHERE IdProduto = ?",
                                                  {c.produto})
                                    .AsDouble();
            // The values tell the source columns apart. For product 11 the origin cost would read
            // 5.125, the average 5.25, the average replacement 5.375 and the line total 10, and
            // none of these is expected in any of the four columns.
            EXPECT_DOUBLE_EQ(lido, col.esperado);
        }
    }
}

TEST_F(ImportNotasEntradaTest, ARefusedProductInTheMiddleOfAnInvoiceLeavesTheOthersTheirItems) {
    // 14 makes invoice 202, the target refuses 13's item row, 21 and 22
    // join 14.
    const TResultadoImportacao r = Importa({14, 13, 21, 22});
    // The trigger in kDdl refuses 13 by looking up the product of the item's movement, so that
    // movement was already written and has to be undone with the rest of the row.
    EXPECT_EQ(r.Gravadas, 3);
    ASSERT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(r.Recusadas[0].Linha, 2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE Nota = 202"), 1);
    const int id = Contagem("SELECT IdNota FROM TNFNNota WHERE Nota = 202");
    // An item counts only if it and its movement name the same header, so 21 and 22 must have
    // joined the invoice that 14 made, although 13 failed in between.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto P JOIN TEstProdutoMovimento M ON M.Empresa = P.Empresa AND "
                       "M.IdMovimento = P.IdMovimento WHERE P.IdNota = ? AND M.IdNotaEntrada = ? AND "
                       "M.IdProduto IN (14, 21, 22)",
                       {id, id}),
              3);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdProduto = 13"), 0);
    // Together with the join above, this rules out stray movements: the three that were counted
    // are all there are.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento"), 3);
}

TEST_F(ImportNotasEntradaTest, ARowUndoneAfterItWasWrittenTakesItsItemAndANewHeaderAlong) {
    struct Caso {
        const char* nome;
        std::set<int> recusados;
        std::vector<int> ficam;
    };
    // When 14 is refused, the header it created is undone with it, so 21 has to write a new one
    // and 22 has to join that. When 21 is refused, the header from 14 stays and 22 still has to
    // find it.
    const Caso casos[] = {
        {"the invoice's first product", {14}, {21, 22}},
        {"one in the middle", {21}, {14, 22}},
        {"two in a row", {14, 21}, {22}},
        {"every product", {14, 21, 22}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty target, with the rows deleted from the items up to the
        // headers.
        Executa("DELETE FROM TNFNProduto");
        Executa("DELETE FROM TEstProdutoMovimento");
        Executa("DELETE FROM TNFNNota");
        // The products outlive the deletes above, so the link to the previous case's invoice is
        // cleared by hand; left in place, it could pass for one written by this run.
        Executa("UPDATE TEstProduto SET Ultentrada_Idnota = NULL, Ultentrada_Idfornecedor = NULL");
        const TResultadoImportacao r = Importa({14, 21, 22}, c.recusados);
        EXPECT_EQ(r.Gravadas, int(c.ficam.size()));
        EXPECT_EQ(r.Recusadas.size(), c.recusados.size());
        // The invoice is there once if any product remains. If all three were refused, no empty
        // header may stay behind.
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), c.ficam.empty() ? 0 : 1);
        // Every item row and movement stands under the invoice's header.
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto P JOIN TNFNNota N ON N.Empresa = P.Empresa AND "
                           "N.IdNota = P.IdNota JOIN TEstProdutoMovimento M ON M.Empresa = P.Empresa AND "
                           "M.IdMovimento = P.IdMovimento AND M.IdNotaEntrada = N.IdNota WHERE N.Nota = 202"),
                  int(c.ficam.size()));
        // The plain counts must equal the joined count above; a larger one would mean rows that
        // hang on a header which no longer exists.
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNProduto"), int(c.ficam.size()));
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento"), int(c.ficam.size()));
        for (int produto : c.ficam) {
            // The movement and the product's last-purchase field must name the same existing
            // header. An id remembered from an undone row would fail this join.
            EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento M JOIN TNFNNota N ON N.Empresa = M.Empresa "
                               "AND N.IdNota = M.IdNotaEntrada JOIN TEstProduto P ON P.IdProduto = M.IdProduto AND "
                               "P.Ultentrada_Idnota = N.IdNota WHERE M.IdProduto = ?",
                               {produto}),
                      1)
                << produto;
        }
    }
}

TEST_F(ImportNotasEntradaTest, EachRunReadsTheSourcesEntriesAfresh) {
    // One routine serves both runs, as it is the entries it may hold from the first run that are
    // being tested.
    auto rotina = TImportNotasEntrada::ClassInfo()->Cria(Origem.get(), TProdutoDaNota::ClassInfo(), &Db.Connection());
    auto importa = [&](int produto) {
        TMemDataSet linhas;
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        linhas.SetFieldDefs(defs);
        linhas.AppendRow({Variant(produto)});
        linhas.Open();
        // A new runner for each call, around the same routine.
        return TImportador(*rotina, Db.Connection()).Executa(linhas);
    };
    EXPECT_EQ(importa(20).Puladas, 1);  // never bought
    // The source gains a purchase of product 20 between the runs.
    {
        // A separate connection writes to the source file while the routine keeps its own.
        TSQLConnection c;
        c.Params().SetValue("DataBase", Dir.File("origem.fdb"));
        c.Params().SetValue("User_Name", "SYSDBA");
        c.Params().SetValue("Password", "masterkey");
        c.Open();
        // The new entry meets the conditions for a purchase: company 1, not in transit, nature 11.
        c.ExecuteDirect("INSERT INTO TestNfe (Empresa, CodigoId, DataEntrada, DataEmissao, DataChegada, NumeroNfe, "
                        "ChaveNfe, QtdeItems, TotalNota, TotalProdutos, Desconto, IdModeloDocumento, Fornecedor, "
                        "EstTransito, Natureza) VALUES (1, 808, '2024-07-01', '2024-07-01', '2024-07-01', '808', "
                        "'K808', 1, 4, 4, 0, 1, 3, 'N', 11)");
        c.ExecuteDirect("INSERT INTO TEstNfeProd (Empresa, CodigoId, Produto, Identificador, CsosnRevenda, VendaCsf1, "
                        "CFOP, Almox, Qtde, ValorDesconto, CustoFabrica, CustoOrigem, CustoReposicao, "
                        "CustoMedioReposicao, CustoTotal, CustoMedio, MargemLucro, CustoMeiaNota, PrSugerido, "
                        "PrPraticado, UtilizarCusto) VALUES (1, 808, 20, 1, '102', '50', '1102', 1, 1, 0, 4, 4, 4, 4, "
                        "4, 4, 30, 0, 0, 5.2, 'S')");
        c.Close();
    }
    // If the routine still went by the entries of the first run, product 20 would be passed over
    // again.
    EXPECT_EQ(importa(20).Gravadas, 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE Nota = 808"), 1);
}

// The next product continues the invoice in memory when its own latest
// purchase came through that invoice; anything else (no invoice written
// yet, another invoice, no purchase) starts afresh, and the runner may
// commit before it.
TEST_F(ImportNotasEntradaTest, TheNextProductContinuesTheInvoiceTheLastOneWasWrittenTo) {
    auto rotina = TImportNotasEntrada::ClassInfo()->Cria(Origem.get(), TProdutoDaNota::ClassInfo(), &Db.Connection());
    // Builds a one-row data set on the heap, since the routine takes it by reference and the row
    // must stay alive through the call.
    auto linha = [](int produto) {
        auto ds = std::make_unique<TMemDataSet>();
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        ds->SetFieldDefs(defs);
        ds->AppendRow({Variant(produto)});
        ds->Open();
        // There is no runner to move through the rows here, so the data set is put on its row by
        // hand.
        ds->First();
        return ds;
    };
    // The cases are grouped by Gravado, because a product is imported only when that value
    // changes. Products 11 and 12 belong to invoice 101, 15 to 303, and 13, 14 and 21 to 202.
    struct Caso {
        int Gravado;  // the product written before (0: none)
        int Proximo;
        bool Continua;
    } casos[] = {
        {0, 12, false},  {11, 12, true},  {11, 14, false}, {11, 20, false},
        {11, 15, false}, {14, 21, true},  {14, 13, true},  {14, 11, false},
    };
    // The test takes the runner's part and holds the transaction itself; the rollback at the end
    // discards the products written on the way.
    Db.Connection().StartTransaction();
    int gravado = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Gravado) + " -> " + std::to_string(caso.Proximo));
        // The first case has 0 on both sides, so nothing is written and the routine is asked
        // before it has any invoice.
        if (caso.Gravado != gravado) {
            auto gravada = linha(caso.Gravado);
            ASSERT_TRUE(rotina->ImportaLinha(*gravada));
            gravado = caso.Gravado;
        }
        auto proxima = linha(caso.Proximo);
        // The question is only asked, not acted on: 14 to 13 is true because both came through
        // invoice 202, although the target would refuse to store 13.
        EXPECT_EQ(rotina->ContinuaDocumento(*proxima), caso.Continua);
    }
    Db.Connection().Rollback();
}

TEST_F(ImportNotasEntradaTest, EachItemOfARebuiltInvoiceKeepsItsOwnCfop) {
    // Invoice 101 (products 11, 12) and 303 (15, 16), whose first product
    // has none.
    AlteraOrigem("UPDATE TEstNfeProd SET CFOP = CASE Produto WHEN 12 THEN '2102' WHEN 15 THEN NULL "
                 "WHEN 16 THEN '1403' ELSE CFOP END");
    const TResultadoImportacao r = Importa({11, 12, 15, 16});
    EXPECT_EQ(r.Gravadas, 4);
    struct Caso {
        int produto;
        const char* cfop;
    };
    // Product 11 keeps the '1102' that CriaOrigem wrote, through the ELSE branch. Product 15 has
    // no code and 16 has '1403', so neither may take over the other's value although they share
    // invoice 303.
    const Caso casos[] = {{11, "1102"}, {12, "2102"}, {15, ""}, {16, "1403"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        // COALESCE makes a NULL and an empty text read alike, so the test does not say which of
        // them is stored for product 15.
        EXPECT_EQ(VarToStr(SelectValueParams("SELECT COALESCE(P.CFOP, '') FROM TNFNProduto P JOIN TEstProdutoMovimento M "
                                             "ON M.IdMovimento = P.IdMovimento WHERE M.IdProduto = ?",
                                             {c.produto})),
                  c.cfop);
    }
}

TEST_F(ImportNotasEntradaTest, WithoutTheInboundOperationTheImportStopsBeforeTheFirstRowNamingIt) {
    Executa("DELETE FROM TNFNOperacao WHERE IdOperacao = 1");
    // The error must come out of Importa itself. Were it recorded as a refusal for each row, the
    // call would return and FAIL would be reached.
    try {
        Importa({11, 12});
        FAIL() << "imported without the operation";
    } catch (const std::exception& e) {
        const std::string mensagem = e.what();
        EXPECT_NE(mensagem.find("operação de entrada 1"), std::string::npos) << mensagem;
    }
    // Not even the first product may leave a header behind when the run stops.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota"), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento"), 0);
}

TEST_F(ImportNotasEntradaTest, InvoiceAmountsAreRoundedOnceToFourDecimals) {
    // SetUp stops at product 22, so 23 is added to the target before it is imported.
    InsereProduto(23);
    AlteraOrigem("INSERT INTO TestNfe (Empresa, CodigoId, DataEntrada, DataEmissao, DataChegada, NumeroNfe, ChaveNfe, "
                 "QtdeItems, TotalNota, TotalProdutos, Desconto, IdModeloDocumento, Fornecedor, EstTransito, Natureza) "
                 "VALUES (1, 808, '2024-07-01 08:00:00', '2024-07-01 08:00:00', '2024-07-01 08:00:00', '808', "
                 "'K808', 2, 12.34567, 11.11114, 0.00006, 1, 3, 'N', 11)");
    AlteraOrigem("INSERT INTO TEstNfeProd (Empresa, CodigoId, Produto, Identificador, CsosnRevenda, VendaCsf1, CFOP, "
                 "Almox, Qtde, ValorDesconto, CustoFabrica, CustoOrigem, CustoReposicao, CustoMedioReposicao, "
                 "CustoTotal, CustoMedio, MargemLucro, CustoMeiaNota, PrSugerido, PrPraticado, UtilizarCusto) "
                 "VALUES (1, 808, 23, 1, '102', '50', '1102', 1, 2, 0, 5.55557, 5, 6.66663, 6, 11.11114, 5, 30, 0, "
                 "0, 8, 'S')");
    const TResultadoImportacao r = Importa({23});
    ASSERT_EQ(r.Gravadas, 1);
    // Worked by hand: each to its fourth decimal.
    struct Caso {
        const char* consulta;
        double esperado;
    };
    // 12.34567 becomes 12.3457, 11.11114 becomes 11.1111 and 0.00006 becomes 0.0001. The gross
    // total shows that rounding happens once: from the unrounded 2 x 5.55557 = 11.11114 it is
    // 11.1111, whereas the rounded unit value would give 2 x 5.5556 = 11.1112.
    const Caso casos[] = {
        {"SELECT TotalNota FROM TNFNNota WHERE Nota = 808", 12.3457},
        {"SELECT TotalProdutos FROM TNFNNota WHERE Nota = 808", 11.1111},
        {"SELECT Descontos FROM TNFNNota WHERE Nota = 808", 0.0001},
        {"SELECT Valor FROM TEstProdutoMovimento WHERE IdProduto = 23", 5.5556},
        {"SELECT TotalBruto FROM TEstProdutoMovimento WHERE IdProduto = 23", 11.1111},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.consulta);
        EXPECT_DOUBLE_EQ(SelectValueParams(c.consulta, {}).AsDouble(), c.esperado);
    }
}

TEST_F(ImportNotasEntradaTest, TwoPaperInvoicesOfOneNumberFromTwoSuppliersStayApart) {
    // The second supplier has to exist in the target, since the new invoice names it.
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
            "VALUES (4, 'ATACADO', '11222333000181', 3998)");
    InsereProduto(23);
    // Supplier 4's invoice 303, without a key as supplier 3's.
    AlteraOrigem("INSERT INTO TestNfe (Empresa, CodigoId, DataEntrada, DataEmissao, DataChegada, NumeroNfe, ChaveNfe, "
                 "QtdeItems, TotalNota, TotalProdutos, Desconto, IdModeloDocumento, Fornecedor, EstTransito, Natureza) "
                 "VALUES (1, 304, '2024-05-21 08:00:00', '2024-05-21 08:00:00', '2024-05-21 08:00:00', '303', NULL, "
                 "1, 4, 4, 0, 1, 4, 'N', 11)");
    // Product 23 is the only item of supplier 4's invoice, so its item tells the two invoices
    // numbered 303 apart.
    AlteraOrigem("INSERT INTO TEstNfeProd (Empresa, CodigoId, Produto, Identificador, CsosnRevenda, VendaCsf1, CFOP, "
                 "Almox, Qtde, ValorDesconto, CustoFabrica, CustoOrigem, CustoReposicao, CustoMedioReposicao, "
                 "CustoTotal, CustoMedio, MargemLucro, CustoMeiaNota, PrSugerido, PrPraticado, UtilizarCusto) "
                 "VALUES (1, 304, 23, 1, '102', '50', '1102', 1, 1, 0, 4, 4, 4, 4, 4, 4, 30, 0, 0, 5, 'S')");
    // Product 23 stands between 15 and 16 on purpose of order: the invoice in hand when 16 arrives
    // is supplier 4's, and 16 has to go back to supplier 3's, which has the same number and no key
    // either.
    const TResultadoImportacao r = Importa({15, 23, 16});
    EXPECT_EQ(r.Gravadas, 3);
    EXPECT_TRUE(r.Recusadas.empty());
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNNota WHERE Nota = 303"), 2);
    struct Caso {
        int produto, fornecedor;
    };
    // Two headers alone would not show that the items are under the right ones, so each product is
    // followed through its item to the supplier on its header.
    const Caso casos[] = {{15, 3}, {16, 3}, {23, 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        EXPECT_EQ(Contagem("SELECT N.IdFornecedor FROM TNFNProduto P JOIN TNFNNota N ON N.Empresa = P.Empresa AND "
                           "N.IdNota = P.IdNota JOIN TEstProdutoMovimento M ON M.IdMovimento = P.IdMovimento "
                           "WHERE M.IdProduto = ?",
                           {c.produto}),
                  c.fornecedor);
    }
}
