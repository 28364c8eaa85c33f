/*
 * Runs operations, their operation types and their taxation lists against a real database, mixing
 * raw SQL with the objects under test. Rows are planted with SQL and read through Load, or written
 * through Save and checked with SQL, so an error made the same way in both directions still shows.
 * The classification and the taxation list hang off the operation and are written by its Save only
 * once they have been asked for or set. The tests also cover what an object does when its id is
 * already held, when the id is missing, and when another object saves the same row.
 */
#include "domain/masterdata/UNaturezaOperacao.h"

#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace UNaturezaTributacao;

namespace {

// Values are bound by position: the first one fills the first question mark, so their order must
// follow the SQL text.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}

// A column name cannot be a bound parameter, so it is joined into the text and must come from the
// test itself; the id is bound. The result is read as text, which shows the stored letter rather
// than the converted value.
std::string Coluna(const std::string& coluna, int idNatureza) {
    return SelectValueParams("SELECT " + coluna + " FROM TEstNatureza WHERE IdNatureza = ?", {idNatureza})
        .AsString();
}

// An operation row: its id and description, and the columns given (their
// names come from the test).
void InsereNatureza(int id, const std::string& descricao, const std::map<std::string, Variant>& colunas = {}) {
    // Names, marks and values grow together, one of each per column. With {"Ativa", 1} the names
    // become "IdNatureza, Descricao, Ativa", the marks "?, ?, ?" and the values three. The map
    // iterates in name order, which does no harm because all three are extended in the same pass.
    std::string nomes = "IdNatureza, Descricao";
    std::string marcas = "?, ?";
    std::vector<Variant> valores{id, descricao};
    for (const auto& [nome, valor] : colunas) {
        nomes += ", " + nome;
        marcas += ", ?";
        valores.push_back(valor);
    }
    Executa("INSERT INTO TEstNatureza (" + nomes + ") VALUES (" + marcas + ")", valores);
}

// The key of the classification row these tests plant: model "55", person "J", regime "0",
// destination "D", ICMS kind 0, purpose 1, reseller "N".
const TChaveTributacao VendaInterna{moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, false};

// Members are built in declaration order and destroyed in reverse, so the database exists before
// the services start and outlives them. GoogleTest makes a new fixture for each test; the tests
// depend on that, since they reuse ids such as 1 and 2 and count whole tables.
class NaturezaOperacaoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// A new object and a cleared one do not hold the same values. Creation gives EntradaSaida 0 and
// PrecoUtilizado 6, while Limpa gives 2 and 0. Code that reuses an object through Limpa therefore
// starts from other defaults than code that calls Create.
TEST(TNaturezaOperacao, StartsAsAnActiveSaleAtTheSalePrice) {
    auto natureza = TNaturezaOperacao::Create();
    EXPECT_EQ(natureza->TipoOperacao, tvVenda);
    EXPECT_EQ(natureza->Destinatario, 1);
    EXPECT_EQ(natureza->PrecoUtilizado, 6);
    EXPECT_TRUE(natureza->Ativa);
    EXPECT_EQ(natureza->EntradaSaida, 0);
    EXPECT_FALSE(natureza->TemClassificacao());
    EXPECT_EQ(natureza->GetTributacoes(), nullptr);

    // The fields are moved away from the values Limpa is expected to give, so a field it skips
    // cannot pass by accident.
    natureza->IdNatureza = 4;
    natureza->Descricao = "VENDA DE MERCADORIA";
    natureza->Destinatario = 3;
    natureza->Mensagem = "MSG";
    natureza->PrecoUtilizado = 8;
    natureza->EntradaSaida = 1;
    natureza->MovimentaEstoque = natureza->EmiteNFSe = natureza->PermiteVdaConsumidor = true;
    natureza->SerieNFe = 2;
    natureza->Ativa = false;
    // ToString changes the case for display: each word gets a capital, but the linking "de" stays
    // small. The field itself is not what is compared here.
    EXPECT_EQ(natureza->ToString(), "Venda de Mercadoria");
    // The key is a flat list in which a column name is followed by its value, so a single-column
    // key has two elements.
    EXPECT_EQ(natureza->GetPrimaryKey().size(), 2u);
    EXPECT_EQ(natureza->GetPrimaryKey()[0].AsString(), "IdNatureza");
    EXPECT_EQ(natureza->GetPrimaryKey()[1].AsInteger(), 4);

    natureza->Limpa();
    EXPECT_EQ(natureza->IdNatureza, 0);
    EXPECT_EQ(natureza->Descricao, "");
    EXPECT_TRUE(natureza->Ativa);
    EXPECT_EQ(natureza->EntradaSaida, 2);
    EXPECT_EQ(natureza->TipoOperacao, tvVenda);
    EXPECT_EQ(natureza->PrecoUtilizado, 0);
    EXPECT_FALSE(natureza->MovimentaEstoque || natureza->EmiteNFSe || natureza->PermiteVdaConsumidor);
    EXPECT_EQ(natureza->SerieNFe, 0);
    EXPECT_EQ(natureza->Destinatario, 3);  // not cleared
    EXPECT_EQ(natureza->Mensagem, "MSG");
}

TEST_F(NaturezaOperacaoTest, SaveWritesEveryColumnAndLoadReadsItBack) {
    // With id 9 already stored, the new operation must get 10. The row also serves later to show
    // that an update touches its own row only.
    InsereNatureza(9, "EXISTENTE");
    auto natureza = TNaturezaOperacao::Create();
    // Values differ between neighbouring fields where they can, such as series 3 and 4 or the two
    // file names, so two swapped columns would be noticed.
    natureza->EntradaSaida = 2;
    natureza->TipoOperacao = tvDevolucaoCompra;
    natureza->Destinatario = 2;
    natureza->Descricao = "DEVOLUÇÃO DE COMPRA";
    natureza->DescricaoNF = "Devolução ao fornecedor";
    natureza->Mensagem = "Devolução conforme nota de origem";
    natureza->Ativa = false;
    natureza->MovimentaFinanceiro = true;
    natureza->MovimentaEstatistica = false;
    natureza->MovimentaEstoque = true;
    natureza->NotaEntradaRef = true;
    natureza->InformarTributos = true;
    natureza->ZerarValorAproximadoTributos = true;
    natureza->EmiteNotaEletronicaMarcado = true;
    natureza->EmiteCupomFiscalMarcado = false;
    natureza->EmiteNFSe = true;
    natureza->SerieNFe = 3;
    natureza->SerieNFCe = 4;
    natureza->PermiteVdaConsumidor = true;
    natureza->indicador_presenca = pcOutros;
    natureza->IdTransportador = 12;
    natureza->Informa_Transportador = true;
    natureza->cclasstrib_ibs_cbs = "000001";
    natureza->PrecoUtilizado = 8;
    natureza->IdListaProduto = 2;
    natureza->UtilizaArquivo = true;
    natureza->NomeArquivoImpressao = "impressao.fr3";
    natureza->NomeArquivoFechamento = "fechamento.fr3";
    natureza->Save();

    EXPECT_EQ(natureza->IdNatureza, 10);  // the highest stored plus one
    // The raw stored forms, read without the class. Flags become "S" or "N", except Ativa, which
    // is kept as a number; EntradaSaida 2 becomes the letter "S" as well, but there it is a
    // direction and not a yes. PrecoUtilizado 8 becomes "PL" and pcOutros becomes "9".
    struct Armazenado {
        const char* coluna;
        const char* valor;
    } armazenados[] = {
        {"EntradaSaida", "S"},      {"TipoOperacao", "8"},       {"Destinatario", "2"},
        {"Ativa", "0"},             {"PrecoUtilizado", "PL"},    {"MovimentaEstoque", "S"},
        {"MovimentaFinanceiro", "S"}, {"MovimentaEstatistica", "N"}, {"EmiteNotaEletronica", "S"},
        {"EmiteCupomFiscal", "N"},  {"indicador_presenca", "9"}, {"Informa_Transportador", "S"},
        {"cclasstrib_ibs_cbs", "000001"}, {"IdListaProduto", "2"}, {"Usuario", "IMPORTACAO"},
        {"DescricaoNF", "Devolução ao fornecedor"},
    };
    for (const auto& a : armazenados) {
        EXPECT_EQ(Coluna(a.coluna, 10), a.valor) << a.coluna;
    }

    // A second object is used because the first one already holds these values; only a fresh one
    // proves that they came from the row.
    auto lida = TNaturezaOperacao::Create();
    lida->Load(10);
    // Load leaves the object in the editing state, which goes with the Save below updating row 10
    // instead of inserting a row 11.
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->IdNatureza, 10);
    EXPECT_EQ(lida->EntradaSaida, 2);
    EXPECT_EQ(lida->TipoOperacao, tvDevolucaoCompra);
    EXPECT_EQ(lida->Destinatario, 2);
    EXPECT_EQ(lida->Descricao, "DEVOLUÇÃO DE COMPRA");
    EXPECT_EQ(lida->DescricaoNF, "Devolucao ao fornecedor");  // documents get it without accents
    EXPECT_EQ(lida->Mensagem, "Devolução conforme nota de origem");
    EXPECT_FALSE(lida->Ativa);
    EXPECT_TRUE(lida->MovimentaFinanceiro);
    EXPECT_FALSE(lida->MovimentaEstatistica);
    EXPECT_TRUE(lida->MovimentaEstoque);
    EXPECT_TRUE(lida->NotaEntradaRef);
    EXPECT_TRUE(lida->InformarTributos);
    EXPECT_TRUE(lida->ZerarValorAproximadoTributos);
    EXPECT_TRUE(lida->EmiteNotaEletronicaMarcado);
    EXPECT_FALSE(lida->EmiteCupomFiscalMarcado);
    EXPECT_TRUE(lida->EmiteNFSe);
    EXPECT_EQ(lida->SerieNFe, 3);
    EXPECT_EQ(lida->SerieNFCe, 4);
    EXPECT_TRUE(lida->PermiteVdaConsumidor);
    EXPECT_EQ(lida->indicador_presenca, pcOutros);
    EXPECT_EQ(lida->IdTransportador, 12);
    EXPECT_TRUE(lida->Informa_Transportador);
    EXPECT_EQ(lida->cclasstrib_ibs_cbs, "000001");
    EXPECT_EQ(lida->PrecoUtilizado, 8);
    EXPECT_EQ(lida->IdListaProduto, 2);
    EXPECT_TRUE(lida->UtilizaArquivo);
    EXPECT_EQ(lida->NomeArquivoImpressao, "impressao.fr3");
    EXPECT_EQ(lida->NomeArquivoFechamento, "fechamento.fr3");

    // Editing updates that row; the stamp of the insert stays.
    lida->Descricao = "DEVOLUCAO";
    lida->Save();
    // Three checks together show an update by key: row 10 changed, row 9 did not, and the table
    // still has two rows.
    EXPECT_EQ(Coluna("Descricao", 10), "DEVOLUCAO");
    EXPECT_EQ(Coluna("Descricao", 9), "EXISTENTE");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNatureza"), 2);
}

TEST_F(NaturezaOperacaoTest, LoadingFollowsTheOperationKindAndTheStoredLetters) {
    // For kinds 15 and 4 the kind overrides one stored letter: 15 turns stock on despite "N", and
    // 4 does the same for money. The other flag still follows its letter. For kind 1 both letters
    // decide, and only a capital "S" counts, so "1" and "s" read as no.
    struct Caso {
        const char* nome;
        std::map<std::string, Variant> colunas;
        bool estoque;
        bool financeiro;
    } casos[] = {
        {"a shipment always moves stock",
         {{"TipoOperacao", 15}, {"MovimentaEstoque", "N"}, {"MovimentaFinanceiro", "N"}},
         true, false},
        {"a future delivery always moves money",
         {{"TipoOperacao", 4}, {"MovimentaEstoque", "N"}, {"MovimentaFinanceiro", "N"}}, false, true},
        {"a sale as stored", {{"TipoOperacao", 1}, {"MovimentaEstoque", "S"}, {"MovimentaFinanceiro", "N"}}, true,
         false},
        {"only \"S\" is yes", {{"TipoOperacao", 1}, {"MovimentaEstoque", "1"}, {"MovimentaFinanceiro", "s"}}, false,
         false},
    };
    int id = 1;
    for (const auto& c : casos) {
        // Each case gets its own row and its own object, so no result can come from a value left
        // by the previous case.
        InsereNatureza(id, "OPERACAO", c.colunas);
        auto natureza = TNaturezaOperacao::Create();
        natureza->Load(id);
        EXPECT_EQ(natureza->MovimentaEstoque, c.estoque) << c.nome;
        EXPECT_EQ(natureza->MovimentaFinanceiro, c.financeiro) << c.nome;
        ++id;
    }

    InsereNatureza(20, "REMESSA P/ CONSERTO",
                   {{"EntradaSaida", "E"}, {"PrecoUtilizado", "XX"}, {"indicador_presenca", "4"}, {"Ativa", 1}});
    auto natureza = TNaturezaOperacao::Create();
    natureza->Load(20);
    // No DescricaoNF was given for this row, so the description stands in for it.
    EXPECT_EQ(natureza->DescricaoNF, "REMESSA P/ CONSERTO");
    EXPECT_EQ(natureza->EntradaSaida, 1);
    EXPECT_EQ(natureza->PrecoUtilizado, 6);  // unknown letters: the sale price
    EXPECT_EQ(natureza->indicador_presenca, pcEntregaDomicilio);
    EXPECT_TRUE(natureza->Ativa);

    // An empty DescricaoNF takes the description without accents.
    InsereNatureza(21, "VENDA À VISTA", {{"DescricaoNF", ""}});
    // The object already holds row 20, but a different id makes it read again, and the DescricaoNF
    // of the earlier row must not survive.
    natureza->Load(21);
    EXPECT_EQ(natureza->DescricaoNF, "VENDA A VISTA");
    EXPECT_EQ(natureza->GetDescricaoNF(), "VENDA A VISTA");
}

TEST_F(NaturezaOperacaoTest, LoadByIdAndItsFailures) {
    InsereNatureza(1, "VENDA");
    InsereNatureza(2, "COMPRA", {{"TipoOperacao", 11}});
    auto natureza = TNaturezaOperacao::Create();
    // A negative id asks for the first operation instead of a given one: with 1 and 2 stored, -5
    // loads 1.
    natureza->Load(-5);
    EXPECT_EQ(natureza->IdNatureza, 1);
    EXPECT_EQ(natureza->Descricao, "VENDA");

    natureza->Load(2);
    EXPECT_EQ(natureza->TipoOperacao, tvCompra);
    // The row is changed behind the object's back. A direct SQL update sends no notice to loaded
    // objects, so the next Load shows whether the row was really read again.
    Executa("UPDATE TEstNatureza SET Descricao = 'OUTRA' WHERE IdNatureza = 2");
    natureza->Load(2);  // the id held: not read again
    EXPECT_EQ(natureza->Descricao, "COMPRA");

    // Zero is no error: it empties the object, unlike an unknown positive id, which throws.
    natureza->Load(0);
    EXPECT_EQ(natureza->IdNatureza, 0);
    EXPECT_EQ(natureza->Descricao, "");

    // The second round matters. If the failed first Load had left 77 as the id held, the next call
    // would take the shortcut for a held id and return without an exception.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            natureza->Load(77);
            FAIL() << "a missing operation loads";
        } catch (const ERecordNotFound& e) {
            EXPECT_STREQ(e.what(), "Natureza de operação 77 não encontrada!");
        }
    }
    // Localiza reports a missing id with a null pointer where Load throws, so its callers must
    // test the result.
    EXPECT_EQ(TNaturezaOperacao::Localiza(77), nullptr);
    // Localiza hands back another object, which reads the row as it is now; the object loaded
    // earlier would still say "COMPRA".
    auto achada = TNaturezaOperacao::Localiza(2);
    ASSERT_NE(achada, nullptr);
    EXPECT_EQ(achada->Descricao, "OUTRA");
}

TEST_F(NaturezaOperacaoTest, ValidationRefusesBeforeAnythingIsWritten) {
    // Two rules are covered. Price 8 needs a product catalogue, and home delivery needs either a
    // carrier id or the flag that the carrier is told on the document. When both fail, the
    // messages arrive in one exception, the price first, joined by a carriage return and a line
    // feed.
    struct Caso {
        const char* nome;
        uint8_t preco;
        int32_t lista;
        TPresencaComprador presenca;
        bool informaTransportador;
        int32_t transportador;
        const char* erro;  // nullptr: valid
    } casos[] = {
        {"catalogue price without catalogue", 8, 0, pcPresencial, false, 0,
         "Preço Utilizado é o Preço do Catálogo, porém o Catálogo de Produto não foi informada!"},
        {"catalogue price with catalogue", 8, 3, pcPresencial, false, 0, nullptr},
        {"home delivery without carrier", 6, 0, pcEntregaDomicilio, false, 0,
         "Obrigatório informar o Transportador para operações com Entrega a Domicílio"},
        {"home delivery, carrier told on the document", 6, 0, pcEntregaDomicilio, true, 0, nullptr},
        {"home delivery with a carrier", 6, 0, pcEntregaDomicilio, false, 5, nullptr},
        {"both",
         8, 0, pcEntregaDomicilio, false, 0,
         "Preço Utilizado é o Preço do Catálogo, porém o Catálogo de Produto não foi informada!\r\n"
         "Obrigatório informar o Transportador para operações com Entrega a Domicílio"},
    };
    for (const auto& c : casos) {
        auto natureza = TNaturezaOperacao::Create();
        natureza->Descricao = c.nome;
        natureza->PrecoUtilizado = c.preco;
        natureza->IdListaProduto = c.lista;
        natureza->indicador_presenca = c.presenca;
        natureza->Informa_Transportador = c.informaTransportador;
        natureza->IdTransportador = c.transportador;
        // Counted anew for each case, because the valid cases add rows and the table grows during
        // the loop.
        int antes = Conta("SELECT COUNT(*) FROM TEstNatureza");
        if (c.erro == nullptr) {
            EXPECT_NO_THROW(natureza->Save()) << c.nome;
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNatureza"), antes + 1) << c.nome;
            continue;
        }
        try {
            natureza->Save();
            // A non-fatal failure, so the remaining cases still run; FAIL would leave the whole
            // test at this point.
            ADD_FAILURE() << c.nome << " was saved";
        } catch (const EValidationError& e) {
            EXPECT_EQ(std::string(e.what()), c.erro) << c.nome;
        }
        // The count must not have moved: validation has to come before the insert, or a refused
        // operation would still leave its row.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNatureza"), antes) << c.nome;
    }
}

TEST_F(NaturezaOperacaoTest, DocumentsAreIssuedOnlyWhenTheSystemIssuesThem) {
    auto natureza = TNaturezaOperacao::Create();
    // A document is issued only when the operation is marked for it and the parameter of that
    // document is on; either one alone gives false.
    struct Caso {
        bool marcado;
        bool parametro;
        bool emite;
    } casos[] = {{true, false, false}, {false, true, false}, {true, true, true}, {false, false, false}};
    for (const auto& c : casos) {
        natureza->EmiteNotaEletronicaMarcado = c.marcado;
        natureza->EmiteCupomFiscalMarcado = c.marcado;
        // One parameter is set while the other is held off, and then they swap. Both marks are
        // equal, so a method that consulted the other document's parameter would give the wrong
        // answer in the case where both values are true. Setting both each time also removes what
        // the previous case left.
        Parametro(TParametroEnum::DFeEmiteNFe).SetValor(Variant(c.parametro));
        Parametro(TParametroEnum::DFeEmiteNFCe).SetValor(Variant(false));
        EXPECT_EQ(natureza->EmiteNotaEletronica(), c.emite) << c.marcado << c.parametro;
        EXPECT_FALSE(natureza->EmiteCupomFiscal());
        Parametro(TParametroEnum::DFeEmiteNFe).SetValor(Variant(false));
        Parametro(TParametroEnum::DFeEmiteNFCe).SetValor(Variant(c.parametro));
        EXPECT_EQ(natureza->EmiteCupomFiscal(), c.emite) << c.marcado << c.parametro;
        EXPECT_FALSE(natureza->EmiteNotaEletronica());
    }
}

TEST_F(NaturezaOperacaoTest, TheClassificationIsReadWhenAskedAndWrittenOnlyThen) {
    InsereNatureza(3, "VENDA");
    // One row of each dependent table is planted, so that a Save which rewrote them from an
    // unread, empty object would show up as a count of 0.
    Executa("INSERT INTO TEstNaturezaTributacao (Empresa, IdNatureza, RegimeTributario, ModeloDF, TipoPessoa, "
            "LocalDestinatario, IdGrupoTipo, Revendedor, TipoICMS, SituacaoTributaria, CFOP) "
            "VALUES (1, 3, '0', '55', 'J', 'D', 1, 'N', 0, '00', '5102')");
    Executa("INSERT INTO TEstNaturezaTipoOperacao (IdNatureza, IdGrupoIcms, IdOperacao) VALUES (3, 1, 1)");

    // Saved without asking for either: their rows stay as they are.
    auto natureza = TNaturezaOperacao::Create();
    natureza->Load(3);
    natureza->Descricao = "VENDA DE MERCADORIAS";
    natureza->Save();
    // Asking whether there is a classification does not load it, so this check leaves the object
    // as it was.
    EXPECT_FALSE(natureza->TemClassificacao());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE IdNatureza = 3"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTipoOperacao WHERE IdNatureza = 3"), 1);

    // Through the interface orders and documents read.
    INaturezaOperacao& operacao = *natureza;
    // The first request reads the stored rows and builds the matrix. The pointer leads into that
    // matrix, which belongs to the operation, so it must not be deleted or kept beyond the
    // operation's life.
    TNaturezaTributacao* entrada = operacao.ClassificacaoTributaria(VendaInterna);
    ASSERT_NE(entrada, nullptr);
    EXPECT_EQ(entrada->ICMS.SituacaoTributaria, "00");
    EXPECT_EQ(entrada->GetCFOP(), "5102");
    // The full matrix, not just the one stored row: 2 models times 11 purposes times 240
    // combinations make 5280.
    EXPECT_EQ(natureza->GetClassificacao().Entradas().Count(), 5280);
    // Purpose 9 has entries in the matrix, but the lookup does not return them, so callers have to
    // expect null even after loading.
    EXPECT_EQ(operacao.ClassificacaoTributaria({moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 9, false}),
              nullptr);

    // Asked for and changed, it is written with the operation.
    TChaveTributacao interestadual = VendaInterna;
    interestadual.LocalDestinatario = doInterestadual;
    // The returned entry is the one Save writes, not a copy, so filling it in is enough. It needs
    // both a situation code and a CFOP, as an entry missing either is not stored.
    TNaturezaTributacao* outra = natureza->ClassificacaoTributaria(interestadual);
    ASSERT_NE(outra, nullptr);
    outra->ICMS.SituacaoTributaria = "00";
    outra->SetCFOP("6102");
    natureza->Save();
    // Two rows are left: the one read at the start, with CFOP 5102, and the one just filled in.
    // The other entries of the matrix are empty and leave no trace in the table.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE IdNatureza = 3"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE IdNatureza = 3 AND CFOP = '6102' "
                    "AND LocalDestinatario = 'F'"),
              1);
    // The taxation list was not set on this object, so Save left its row alone although the
    // classification was rewritten.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTipoOperacao WHERE IdNatureza = 3"), 1);
}

TEST_F(NaturezaOperacaoTest, ANewOperationWritesItsClassificationUnderItsNewId) {
    InsereNatureza(4, "EXISTENTE");
    auto natureza = TNaturezaOperacao::Create();
    natureza->Descricao = "NOVA";
    TClassificacaoFiscal& classificacao = natureza->GetClassificacao();  // nothing to read for id 0
    EXPECT_EQ(classificacao.Entradas().Count(), 0);
    TClassificacoesICMS nenhuma;
    // Needed for a new operation: with no id nothing is loaded and the list has 0 entries, so
    // Localiza would return null and the next lines would dereference it.
    classificacao.MontaMatriz(nenhuma);
    classificacao.Localiza(VendaInterna)->ICMS.SituacaoTributaria = "102";
    classificacao.Localiza(VendaInterna)->SetCFOP("5102");
    natureza->Save();
    // The id is settled during Save, as the highest stored plus one, and the classification must
    // go in after that; written earlier it would land under id 0.
    EXPECT_EQ(natureza->IdNatureza, 5);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE IdNatureza = 5 AND Empresa = 1 "
                    "AND SituacaoTributaria = '102'"),
              1);
}

TEST_F(NaturezaOperacaoTest, TheTaxationListReplacesItsRows) {
    InsereNatureza(6, "TRANSFERENCIA");
    Executa("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (7, 2, 'SUBSTITUICAO')");
    Executa("INSERT INTO TEstTipoOperacao (IdOperacao, Descricao) VALUES (2, 'INDUSTRIALIZACAO')");
    Executa("INSERT INTO TEstNaturezaTipoOperacao (IdNatureza, IdGrupoIcms, IdOperacao) VALUES (6, 1, 1)");
    // A row of another operation, to show that the replacement clears the rows of operation 6
    // only.
    Executa("INSERT INTO TEstNaturezaTipoOperacao (IdNatureza, IdGrupoIcms, IdOperacao) VALUES (8, 1, 1)");

    auto natureza = TNaturezaOperacao::Create();
    natureza->Load(6);
    auto lista = TTributacaoOperacoes::Create();
    auto item = TTributacaoOperacao::Create();
    // The test gives the item no operation id; Save must store it under the id of the operation
    // that owns the list.
    item->IdOperacao = 2;
    item->IdGrupoIcms = 7;
    lista->Add(std::move(item));
    // Ownership passes from the item to the list and from the list to the operation, so both local
    // pointers are empty from here on.
    natureza->SetTributacoes(std::move(lista));
    natureza->Save();
    // Still one row, now with group 7 and type 2: the old pair 1 and 1 was removed, not kept
    // beside the new one.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTipoOperacao WHERE IdNatureza = 6"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTipoOperacao WHERE IdNatureza = 6 AND IdGrupoIcms = 7 "
                    "AND IdOperacao = 2"),
              1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTipoOperacao WHERE IdNatureza = 8"), 1);

    // A row read back finds its group and operation type on first use.
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM TEstNaturezaTipoOperacao WHERE IdNatureza = 6");
    q->Open();
    auto lidas = TTributacaoOperacoes::Create();
    lidas->LoadFromDataSet(q->DataSet());
    ASSERT_EQ(lidas->Count(), 1);
    // A plain pointer to an item owned by the list; it is used to the end of the test, so the list
    // must live that long.
    auto* lida = lidas->Item<TTributacaoOperacao>(0);
    EXPECT_TRUE(lida->Loaded());
    EXPECT_EQ(lida->IdNatureza, 6);
    // The row holds only ids. The group is found through IdGrupoIcms 7 in TEstTributacao and the
    // type through IdOperacao 2 in TEstTipoOperacao, which is why both rows were planted above.
    EXPECT_EQ(lida->GetGrupoICMS().Descricao, "SUBSTITUICAO");
    EXPECT_EQ(lida->GetGrupoICMS().Tipo, 2);
    EXPECT_EQ(lida->GetTipoDeOperacao().Descricao, "INDUSTRIALIZACAO");

    // A copy carries the ids and the satellites.
    auto copia = TTributacaoOperacao::Create();
    copia->Assign(*lida);
    EXPECT_EQ(copia->IdGrupoIcms, 7);
    EXPECT_EQ(copia->IdOperacao, 2);
    EXPECT_EQ(copia->GetTipoDeOperacao().Descricao, "INDUSTRIALIZACAO");
    EXPECT_EQ(copia->GetGrupoICMS().Descricao, "SUBSTITUICAO");
}

TEST_F(NaturezaOperacaoTest, EveryCopyFollowsTheLastSave) {
    InsereNatureza(1, "VENDA");
    InsereNatureza(2, "COMPRA");
    auto primeira = TNaturezaOperacao::Create();
    primeira->Load(1);
    // Two objects hold operation 1 and a third holds operation 2, so the test can tell an update
    // for the same id from one sent to everybody.
    auto segunda = TNaturezaOperacao::Create();
    segunda->Load(1);
    auto outra = TNaturezaOperacao::Create();
    outra->Load(2);

    primeira->Descricao = "VENDA A PRAZO";
    primeira->SerieNFe = 9;
    primeira->Save();
    // No Load takes place in between: saving one object refreshes the other that holds the same
    // id.
    EXPECT_EQ(segunda->Descricao, "VENDA A PRAZO");
    EXPECT_EQ(segunda->SerieNFe, 9);
    EXPECT_EQ(outra->Descricao, "COMPRA");

    {
        // Loaded with id 1 and destroyed before the next Save of that id. If it stayed registered,
        // that Save would reach an object that no longer exists.
        auto efemera = TNaturezaOperacao::Create();
        efemera->Load(1);
    }  // gone from the bus with the object
    // The reverse direction: the object that was refreshed before now saves and refreshes the
    // first.
    segunda->Descricao = "VENDA";
    EXPECT_NO_THROW(segunda->Save());
    EXPECT_EQ(primeira->Descricao, "VENDA");
}

TEST_F(NaturezaOperacaoTest, AssignCopiesTheFieldsTheClassificationAndTheTaxationList) {
    Executa("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (4, 1, 'ISENTO')");
    auto origem = TNaturezaOperacao::Create();
    origem->IdNatureza = 3;
    origem->Descricao = "VENDA";
    origem->TipoOperacao = tvTransferencia;
    origem->EmiteCupomFiscalMarcado = true;
    origem->indicador_presenca = pcInternet;
    TClassificacoesICMS nenhuma;
    origem->GetClassificacao().MontaMatriz(nenhuma);  // id 3 has no rows
    origem->GetClassificacao().Localiza(VendaInterna)->SetCFOP("5152");
    auto lista = TTributacaoOperacoes::Create();
    auto item = TTributacaoOperacao::Create();
    item->IdGrupoIcms = 4;
    lista->Add(std::move(item));
    origem->SetTributacoes(std::move(lista));

    auto destino = TNaturezaOperacao::Create();
    // The target starts with two items, so the count tells replacing from adding: replacing gives
    // 1 and adding would give 3.
    auto listaAntiga = TTributacaoOperacoes::Create();
    listaAntiga->Add(TTributacaoOperacao::Create());
    listaAntiga->Add(TTributacaoOperacao::Create());
    destino->SetTributacoes(std::move(listaAntiga));
    destino->Assign(*origem);
    EXPECT_EQ(destino->IdNatureza, 3);
    EXPECT_EQ(destino->Descricao, "VENDA");
    EXPECT_EQ(destino->TipoOperacao, tvTransferencia);
    EXPECT_TRUE(destino->EmiteCupomFiscalMarcado);
    EXPECT_EQ(destino->indicador_presenca, pcInternet);
    // Fatal on purpose, because the following lines dereference what Assign should have copied.
    ASSERT_TRUE(destino->TemClassificacao());
    EXPECT_EQ(destino->ClassificacaoTributaria(VendaInterna)->GetCFOP(), "5152");
    ASSERT_NE(destino->GetTributacoes(), nullptr);
    ASSERT_EQ(destino->GetTributacoes()->Count(), 1);
    EXPECT_EQ(destino->GetTributacoes()->Item<TTributacaoOperacao>(0)->IdGrupoIcms, 4);
    // The copied item keeps group id 4 and can still reach the group's description, here "ISENTO".
    EXPECT_EQ(destino->GetTributacoes()->Item<TTributacaoOperacao>(0)->GetGrupoICMS().Descricao, "ISENTO");
}

TEST_F(NaturezaOperacaoTest, OperationTypes) {
    Executa("INSERT INTO TEstTipoOperacao (IdOperacao, Descricao) VALUES (1, 'REVENDA')");
    auto tipo = TTipoDeOperacao::Create();
    tipo->Descricao = "INDUSTRIALIZACAO";
    tipo->Save();
    // The id is given on Save, one above the stored 1.
    EXPECT_EQ(tipo->IdOperacao, 2);
    EXPECT_EQ(SelectValueParams("SELECT Usuario FROM TEstTipoOperacao WHERE IdOperacao = 2", {}).AsString(),
              "IMPORTACAO");

    auto lido = TTipoDeOperacao::Create();
    lido->Load(2);
    EXPECT_EQ(lido->State, rsEditing);
    EXPECT_EQ(lido->Descricao, "INDUSTRIALIZACAO");
    lido->Descricao = "INDUSTRIA";
    lido->Save();
    EXPECT_EQ(SelectValueParams("SELECT Descricao FROM TEstTipoOperacao WHERE IdOperacao = 2", {}).AsString(),
              "INDUSTRIA");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstTipoOperacao"), 2);

    // The special ids work as they do for operations: a negative one loads the first row and 0
    // empties the object without an error.
    lido->Load(-3);
    EXPECT_EQ(lido->IdOperacao, 1);
    EXPECT_EQ(lido->Descricao, "REVENDA");
    lido->Load(0);
    EXPECT_EQ(lido->IdOperacao, 0);
    EXPECT_EQ(lido->Descricao, "");
    // Asked twice so that a failed Load cannot pass for an id already held.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            lido->Load(9);
            FAIL() << "a missing operation type loads";
        } catch (const ERecordNotFound& e) {
            EXPECT_STREQ(e.what(), "Tipo de Operação 9 não encontrada !!!");
        }
    }
    auto copia = TTipoDeOperacao::Create();
    copia->Assign(*tipo);
    EXPECT_EQ(copia->IdOperacao, 2);
    // The source still says "INDUSTRIALIZACAO" although another object has since saved "INDUSTRIA"
    // for the same id. Operation types are not refreshed by each other's Save, unlike operations.
    EXPECT_EQ(copia->Descricao, "INDUSTRIALIZACAO");
}

TEST_F(NaturezaOperacaoTest, SuggestedPriceOfTheCurrentCompanysCatalogue) {
    Executa("INSERT INTO TEstProdutoCatalogoItem (Empresa, IdCatalogo, IdProduto, PrecoSugerido) "
            "VALUES (1, 2, 10, 12.3456)");
    Executa("INSERT INTO TEstProdutoCatalogoItem (Empresa, IdCatalogo, IdProduto, PrecoSugerido) "
            "VALUES (2, 2, 11, 9.99)");
    // The product comes first and the catalogue second. Currency keeps four decimals, so 12.3456
    // is 123456 in scaled units, and comparing that way avoids rounding through a floating-point
    // number.
    EXPECT_EQ(PrecoSugeridoDoCatalogo(10, 2), Currency::FromScaled(123456));
    // A product that is not in the catalogue gives a price of zero, not an exception, so the
    // caller cannot tell it from a stored zero.
    EXPECT_EQ(PrecoSugeridoDoCatalogo(10, 3), Currency(0));
    EXPECT_EQ(PrecoSugeridoDoCatalogo(11, 2), Currency(0));  // another company's catalogue
}
