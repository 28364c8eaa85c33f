// A Conectiva database file migrated without a window: the driver asks for
// the file and offers products, clients and suppliers on it; the sample
// shop's rows are imported into a real target and checked column by
// column. The driver also passes the conformance suite.
#include "converter/sources/files/UDriverConectiva.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/URotinaImportacao.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// Builds the sample shop's database at caminho. The statements in alteracoes change what the
// script makes; the tests use them to drop a table or a column, and by default there are none.
void CriaOrigem(const std::string& caminho, const std::vector<std::string>& alteracoes = {}) {
    OrigemFirebirdTeste::CriaOrigem("conectiva_source.sql", caminho, alteracoes);
}

// Tells the conformance suite what the Conectiva imports must leave in the target and which
// departures to accept. The departures explain counts in Importacoes that would otherwise not add
// up, so the two have to be changed together.
class TContextoConectiva : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Conectiva"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverConectiva>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/CONECTIVA.FDB";
        // Uses the path just stored in the answers, so the file created and the file the driver is
        // given cannot differ.
        CriaOrigem(*respostas.Arquivo);
    }
    // The same seed as the fixture's Destino, so both begin from the same target. The cities must
    // be there for clients and suppliers to get an IdCidade, such as Sinop's 4001; a city that is
    // not seeded leaves it empty.
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // The counts are read together. Products: 37 read, 36 imported and no refusal, since one is
    // passed over. Clients: 26 read, 25 imported, 1 refused. Suppliers: 8 read and 8 imported but
    // 7 rows in the table, since one repeats another's document. Only 31 of the 36 products get a
    // movement, as opening stock needs a quantity above zero.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Prices are compared in hundredths and quantities in thousandths, as whole numbers, so
        // the expected text does not hang on how many decimals the database prints: 4290 is a
        // price of 42.90 and 35750 a quantity of 35.750.
        return {
            // Product 102 comes twice ("0102" and "102", one internal
            // barcode): the second is passed over, without a refusal.
            {"Produtos", 37, 36, {},
             {{"TESTPRODUTO", 36}, {"TESTPRODUTOEMPRESA", 36}, {"TESTPRODUTOMOVIMENTO", 31},
              {"TESTPRODUTOESTOQUE", 31}, {"TESTCLASSE", 24}},
             {{"SELECT IdClasse, Descricao, Usuario FROM TEstClasse ORDER BY IdClasse",
               {{"1", "MERCEARIA", "IMPORTACAO"}, {"2", "BEBIDAS", "IMPORTACAO"}, {"3", "LIMPEZA", "IMPORTACAO"},
                {"4", "HIGIENE PESSOAL", "IMPORTACAO"}, {"5", "AÇOUGUE", "IMPORTACAO"},
                {"6", "HORTIFRÚTI", "IMPORTACAO"}, {"7", "PADARIA", "IMPORTACAO"}, {"8", "FERRAGENS", "IMPORTACAO"},
                {"9", "UTILIDADES DO LAR", "IMPORTACAO"}, {"10", "PET SHOP", "IMPORTACAO"},
                {"11", "FRIOS E LATICÍNIOS", "IMPORTACAO"},
                {"12", "CONGELADOS", "IMPORTACAO"},
                {"13", "BAZAR", "IMPORTACAO"},
                {"14", "PAPELARIA", "IMPORTACAO"},
                {"15", "ELÉTRICA", "IMPORTACAO"},
                {"16", "HIDRÁULICA", "IMPORTACAO"},
                {"17", "TINTAS", "IMPORTACAO"},
                {"18", "JARDINAGEM", "IMPORTACAO"},
                {"19", "AUTOMOTIVO", "IMPORTACAO"},
                {"20", "BEBIDAS ALCOÓLICAS", "IMPORTACAO"},
                {"21", "DOCES E BOMBONIERE", "IMPORTACAO"},
                {"22", "CEREAIS A GRANEL", "IMPORTACAO"},
                {"23", "UTENSÍLIOS DE COZINHA", "IMPORTACAO"},
                {"24", "CAMA, MESA E BANHO", "IMPORTACAO"}}},
              {"SELECT IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodBarras, Embalagem, CodNCM, CodCEST, "
               "CAST(VarejoPreco * 100 AS INTEGER), IdClasse, CodReferencia, Usuario FROM TEstProduto "
               "WHERE IdProduto IN (101, 102, 104, 204, 321, 322, 323, 324, 325, 326, 327, 329, 330, 335, 348) "
               "ORDER BY IdProduto",
               {// Short codes are the ids; the nickname is the stored description.
                {"101", "101", "ALCATRA KG", "ALCATRA KG", "1100100001019", "KG", "02013000", "", "4290", "5", "",
                 "IMPLANTACAO"},
                {"102", "102", "COSTELA KG ANTIGA", "COSTELA KG ANTIGA", "1100100001026", "KG", "02012020", "", "2390",
                 "5", "", "IMPLANTACAO"},
                // Five digits: the next id and its internal code.
                {"104", "104", "PARAFUSO SEXT 1/4X2", "PARAFUSO SEXT 1/4X2", "1100100001040", "UN", "73181500", "",
                 "85", "8", "PS-1420", "IMPLANTACAO"},
                {"204", "204", "ARRUELA 1/4", "ARRUELA 1/4", "1100100002047", "UN", "73182200", "", "15", "8", "AR-14",
                 "IMPLANTACAO"},
                {"321", "321", "MUSSARELA FATIADA", "MUSSARELA FATIADA", "1100100003211", "KG", "04061010", "",
                 "4990", "11", "QM-01", "IMPLANTACAO"},
                // No unit, no NCM.
                {"322", "322", "VELA 7", "VELA 7", "7890000111119", "", "", "", "150", "9", "", "IMPLANTACAO"},
                // Characters outside Windows-1252 become blanks.
                {"323", "323", "PAPRIKA HUNGARA K VARI", "PAPRIKA HUNGARA K VARI", "7891000100103", "UN", "09042200",
                 "", "1290", "1", "", "IMPLANTACAO"},
                // No nickname: the name stays the description.
                {"324", "324", "VODKA POLONESA  A CUT 1 L", "VODKA POLONESA  A CUT 1 L", "7891000200100", "GF",
                 "22086000", "", "8990", "20", "", "IMPLANTACAO"},
                {"325", "325", "JOGO DE PANELAS ANTIADERENTES COM CINCO PECAS E TA",
                 "JOGO DE PANELAS ANTIADERENTES COM CINCO PECAS E TA", "7891000300107", "JG", "73239400", "", "29900",
                 "23", "", "IMPLANTACAO"},
                // Twelve characters: an internal code; thirteen: kept.
                {"326", "326", "ARROZ 5KG CURTO", "ARROZ 5KG CURTO", "1100100003266", "PC", "10063021", "", "2790",
                 "1", "", "IMPLANTACAO"},
                {"327", "327", "ARROZ TIO JOAO 5KG", "ARROZ TIO JOAO 5KG", "7891000315507", "PC", "10063021", "",
                 "2890", "1", "", "IMPLANTACAO"},
                // No price, no category.
                {"329", "329", "BRINDE PROMOCIONAL", "BRINDE PROMOCIONAL", "7891000400104", "UN", "", "", "0", "", "",
                 "IMPLANTACAO"},
                {"330", "330", "CARVAO 5KG", "CARVAO 5KG", "7891000500101", "SC", "44029000", "", "2100", "99", "",
                 "IMPLANTACAO"},
                {"335", "335", "FOSFOROS", "FOSFOROS", "7891122334455", "CX", "36050000", "", "320", "13", "",
                 "IMPLANTACAO"},
                // A short code that is no number: the next id.
                {"348", "348", "SACO LIXO 100L", "SACO LIXO 100L", "1100100003488", "PC", "39232190", "", "1250", "3",
                 "", "IMPLANTACAO"}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 1000 AS INTEGER), Descricao FROM TEstProdutoMovimento "
               "WHERE IdProduto IN (101, 102, 104, 204, 321, 322, 342, 346) ORDER BY IdProduto, IdAlmox",
               // Negative (204, 342), missing (322) and zero (346) stock: no
               // opening movement. The movement keeps the product's name.
               {{"101", "1", "35750", "ALCATRA BOVINA KG"},
                {"102", "1", "3000", "COSTELA BOVINA KG (CADASTRO ANTIGO)"},
                {"104", "1", "500000", "PARAFUSO SEXTAVADO 1/4 X 2 "},  // the builder writes double quotes as blanks
                {"321", "1", "6450", "QUEIJO MUSSARELA FATIADO KG"}}}}},
            // Client 20 repeats client 1's CPF.
            {"Clientes", 26, 25, {"Cliente: 20 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 25}, {"TRECCLIENTEEMPRESA", 25}, {"TRECCLIENTEENDERECO", 25}},
             {{"SELECT P.IdPessoa, P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, P.indIEDest, P.ContatoFone, "
               "E.Endereco, E.Numero, E.Bairro, E.Complemento, E.CEP, E.IdCidade, E.Fone, E.Email "
               "FROM TGerPessoa P JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa "
               "WHERE P.IdPessoa IN (1, 2, 11, 12, 13, 15, 16, 17, 18, 19, 21, 22) ORDER BY P.IdPessoa",
               {// Natural persons: the RG is the stored registration.
                {"1", "JOSE ANTONIO DA SILVA", "", "F", "12345678909", "12345678", "9", "6635312040",
                 "RUA DAS ORQUIDEAS", "120", "JARDIM BOTANICO", "Casa", "78.550-000", "4001", "6635312040",
                 "jose.silva@email.com.br"},
                {"2", "MARIA APARECIDA GONCALVES", "", "F", "98765432100", "2233445", "9", "66999123344",
                 "AV. DAS ITAUBAS", "1450", "SETOR COMERCIAL", "", "78.550-200", "4001", "66999123344",
                 "cida.goncalves@email.com"},
                // Companies: a contributor, an exempt one, one without.
                {"11", "SUPERMERCADO NORTAO LTDA", "SUPERMERCADO NORTAO", "J", "11222333000181", "0013000002-7", "1",
                 "6635317000", "AV. DOS TARUMAS", "2500", "SETOR INDUSTRIAL", "Loja 1", "78.557-000", "4001",
                 "6635317000", "compras@nortao.com.br"},
                {"12", "ASSOCIACAO DOS MORADORES DO JARDIM IPE", "ASSOCIACAO JARDIM IPE", "J", "04543210000187",
                 "ISENTO", "2", "", "RUA DOS IPES", "S/N", "JARDIM IPE", "", "78.555-000", "4001", "", ""},
                {"13", "RESTAURANTE SABOR DO CERRADO LTDA", "SABOR DO CERRADO", "J", "33444555000181", "", "9",
                 "6533224567", "AV. MATO GROSSO", "745", "CENTRO", "", "78.020-000", "3998", "6533224567",
                 "contato@sabordocerrado.com.br"},
                // A CPF stored formatted (14 characters): a legal person.
                {"15", "PEDRO HENRIQUE DUARTE", "", "J", "78945612319", "", "9", "66999001122",
                 "RUA COLONIZADOR ENIO PIPINO", "500", "CENTRO", "", "78.550-100", "4001", "66999001122", ""},
                // No city code: Sinop.
                {"16", "TEREZINHA DE JESUS MORAES", "", "F", "65498732155", "1122334", "9", "6635330101",
                 "RUA PEDRO ALVARES CABRAL", "33", "JARDIM EUROPA", "", "", "4001", "6635330101", ""},
                // A city the target lacks: none.
                {"17", "WELLINGTON NUNES BARBOSA", "", "F", "25814736909", "9900112", "9", "6536822233",
                 "AV. COUTO MAGALHAES", "1200", "CENTRO", "", "78.110-000", "", "6536822233", ""},
                {"18", "UKASZ WOJCIK", "CAFE K VARI", "F", "25836914737", "", "9", "", "RUA POLONIA", "8",
                 "JARDIM EUROPA", "", "78.550-000", "4001", "", ""},
                {"19", "CONCEICAO ARAUJO BRANDAO", "", "F", "45612378955", "", "9", "6635315566", "RUA SAO CRISTOVAO",
                 "71", "SAO JOSE", "", "78.550-000", "4001", "6635315566", ""},
                // A registration not valid in the state: the client goes in
                // without it (the clients routine's second try).
                {"21", "DISTRIBUIDORA BOA SAFRA LTDA", "BOA SAFRA", "J", "12312312000110", "", "9", "6635318080",
                 "ROD. BR-163", "S/N", "DISTRITO INDUSTRIAL", "Km 830", "78.557-000", "4001", "6635318080", ""},
                {"22", "CONSUMIDOR FINAL", "", "F", "", "", "9", "", "", "S/N", "", "", "", "4001", "", ""}}}}},
            // Supplier 33 has supplier 30's CNPJ: it is not written again.
            {"Fornecedores", 8, 8, {}, {{"TPAGFORNECEDOR", 7}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, ContatoFone, Endereco, Numero, Bairro, "
               "Complemento, CEP, IdCidade, Fone, Email, Usuario FROM TPagFornecedor ORDER BY IdFornecedor",
               // Streets and districts upper-cased only; the CEP is the
               // city's; the contact phone as the source wrote it.
               {{"27", "AGROPECUARIA VALE DO TELES PIRES LTDA", "VALE DO TELES PIRES", "J", "50505050000107",
                 "00132000032", "(66) 3511-6000", "AV. ANDRÉ ANTÔNIO MAGGI", "4100", "SETOR INDUSTRIAL NORTE", "",
                 "78550000", "4001", "6635116000", "vendas@valetelespires.com.br", "IMPLANTACAO"},
                {"30", "DISTRIBUIDORA DE ALIMENTOS CUIABA LTDA", "ALIMENTOS CUIABA", "J", "60606060000184",
                 "00133000052", "(65) 3661-1000", "AV. FERNANDO CORRÊA DA COSTA", "2020", "COXIPÓ", "Galpão 3",
                 "78005000", "3998", "6536611000", "pedidos@alimentoscuiaba.com.br", "IMPLANTACAO"},
                {"31", "FRIGORIFICO NORTAO S.A.", "FRIGONORTAO", "J", "70707070000160", "00134000072",
                 "(66) 3544-9000", "ROD. MT-140", "S/N", "ZONA RURAL", "Km 5", "78890000", "4003", "6635449000", "",
                 "IMPLANTACAO"},
                // A CPF, formatted: its digits, a natural person.
                {"32", "VALDIR SCHMIDT", "SITIO BOA ESPERANCA", "F", "95352597091", "131234567", "66 99600-1234",
                 "ESTRADA GLEBA CELESTE", "S/N", "ZONA RURAL", "Lote 12", "78550000", "4001", "66996001234", "",
                 "IMPLANTACAO"},
                {"34", "FERRAGENS SINOP LTDA", "FERRAGENS SINOP", "J", "80808080000145", "", "(66) 3531-4400",
                 "RUA DAS PRIMAVERAS", "900", "CENTRO", "", "78550000", "4001", "6635314400", "ferragens@sinop.com.br",
                 "IMPLANTACAO"},
                // A city the target lacks: no city, no CEP.
                {"35", "EMBALAGENS VARZEA GRANDE LTDA", "EMBALAGENS VG", "J", "09876543000141", "", "(65) 3686-5500",
                 "AV. DA FEB", "1500", "PONTE NOVA", "", "", "", "6536865500", "", "IMPLANTACAO"},
                {"36", "HORTIFRUTI DO SEU ZE", "", "F", "", "", "", "FEIRA DO PRODUTOR", "S/N", "CENTRO", "Banca 7",
                 "78550000", "4001", "", "", "IMPLANTACAO"}}}}},
        };
    }
    // Accounts for the 37 products read against 36 imported with an empty refusal list. The other
    // imports need no such answer, since read equals imported plus refused: 26 = 25 + 1 for
    // clients, 8 = 8 + 0 for suppliers.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // The text is returned for all imports, but the flag is true for the suppliers alone. Supplier
    // 33 is the case: it counts as imported, yet its document belongs to supplier 30, so no row
    // numbered 33 appears.
    Conformidade::TPeculiaridade TabelaDaLinhaDifere(const std::string& importacao) const override {
        return {importacao == "Fornecedores", "a supplier whose document the target holds is saved over that one"};
    }
    // With three imports, the last return stands for Fornecedores without naming it. An import
    // added later would get that answer too unless it had a branch of its own.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        // Product 348 shows the case: it is stored with 1100100003488, a code made from its final
        // id, while a second run searches with the code made for id 0 and so does not find it.
        if (importacao == "Produtos") {
            return {true, "a product whose id the generator gives carries the internal code of id 0, found nowhere"};
        }
        // Client 22, CONSUMIDOR FINAL, is such a client: its CPFCNPJ is empty. A client with a
        // document is recognised by it, as the refusal of client 20 shows.
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        return {true, "a supplier found by its document or its id is saved again, unchanged"};
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        // The flag needs both names to match; it covers the 24 classes, which are in the target
        // before any product is.
        return {importacao == "Produtos" && tabela == "TESTCLASSE",
                "the categories are copied into the classes before the first product"};
    }
    // The import's parameter has no name because the table alone decides: the three tables below
    // are filled only by the products import.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        // The 31 opening movements have 31 stock rows, and these rows still count after the
        // clean-up although their quantity is gone.
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        if (tabela == "TESTCLASSE") {
            return {true, "the classes copied before the products are not the products' to delete"};
        }
        return {};
    }
};

// Handed over by address just below, so it needs to exist for the whole run and not only while the
// tests are being registered.
const TContextoConectiva Contexto;

}  // namespace

// The first argument becomes the prefix of these tests' names and keeps them apart from the same
// suite instantiated for Clipp.
INSTANTIATE_TEST_SUITE_P(Conectiva, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Activates the driver with the file question answered in advance and imports into a real target.
// Writes go through Destino's connection and the checks through Leitura. Set-up and closing are
// done here step by step, so their order is this class's to keep.
class DriverConectivaTest : public ::testing::Test {
protected:
    // The order matters: the file must exist and be named in Respostas before Ativa, because
    // activating the driver is what asks for it, and the driver must be registered before
    // GetClasse(0) can give it back.
    void SetUp() override {
        UParametrosVdr::Reinicia();
        Origem = Dir.File("conectiva.fdb");
        CriaOrigem(Origem);
        Respostas.Arquivo = Origem;
        Registro.Registra("Conectiva", ClasseDriver<TDriverConectiva>());
        // Index 0 is this driver, the only one registered in the fixture's own Registro. Respostas
        // goes by address, so a test can name another file in it and activate again.
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        // Firebird shows a connection only what others have committed, so checks made through this
        // second one prove that rows were stored and not merely pending in a transaction.
        Leitura = Destino.OpenSecondConnection();
    }
    // Runs before the fixture's members are destroyed, so the imports are closed while the source
    // file's folder still exists. DriverAtual lives outside the fixture and can be null here, as
    // gtest calls TearDown even when SetUp has failed.
    void TearDown() override {
        if (DriverAtual == nullptr) {
            return;
        }
        // Closes all the imports, including those the test did not open.
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }

    // Runs the import of that button; the rows it refused.
    std::vector<TLinhaRecusada> Importa(size_t botao) {
        // botao is the button's position: 0 products, 1 clients, 2 suppliers. A number beyond the
        // list makes at() throw instead of reading past the end.
        TImplementacao& implementacao = *DriverAtual->Implementacoes.at(botao);
        // This is a reference to rows the import holds, so the import has to stay open until the
        // importer has gone through them; TearDown closes it.
        TMemDataSet& dados = implementacao.Abre();
        Lidas = dados.RecordCount();
        // The routine is given both ends: the source connection with its reader class, and the
        // target connection to write on.
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        // Declared after rotina and therefore destroyed before it, so the routine outlives the
        // importer that works with it.
        TImportador importador(*rotina, Destino.Connection());
        // Keeps the log in the test's temporary folder, where it goes away with the source file.
        importador.ArquivoLog = Dir.File("veredor_importacao.log");
        return importador.Executa(dados).Recusadas;
    }

    // Gives the first column of the first row found for id; the query must contain the parameter
    // :Id.
    std::string Coluna(const std::string& sql, int id) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText(sql);
        q.ParamByName("Id").SetAsInteger(id);
        q.Open();
        // A missing row gets a text of its own, so it cannot be mistaken for a row whose column is
        // empty.
        return q.IsEmpty() ? "<nenhuma linha>" : q.Fields(0).AsString();
    }
    int Conta(const std::string& sql) { return Count(*Leitura, sql); }

    // Members are destroyed from last to first: Leitura closes before Destino, from which it was
    // opened, and Dir, with the source file and the log, goes at the end. A new member has to be
    // placed with this in mind.
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::string Origem;
    int Lidas = 0;
    std::unique_ptr<TSQLConnection> Leitura;
};

}  // namespace

// SetUp has already activated the driver, so the test only inspects what that left: the recorded
// file request, the imports offered and the steps registered to run before them.
TEST_F(DriverConectivaTest, ChoosingTheDriverAsksForTheFileAndOffersItsImportsOnIt) {
    // Has to stop the test, because the lines below dereference the request.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "*.fdb");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "Conectiva");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 3u);
    const char* const nomes[] = {"Produtos", "Clientes", "Fornecedores"};
    // Follows the button order like nomes, so one index picks the same import in both arrays and
    // in Implementacoes.
    const char* const sqls[] = {TDriverConectiva::SQLProdutos, TDriverConectiva::SQLClientes,
                                TDriverConectiva::SQLFornecedores};
    TSourceConnection* conexao = DriverAtual->Implementacoes[0]->Conexao;
    // Without this check three null connections would also pass the comparison in the loop.
    ASSERT_NE(conexao, nullptr);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, nomes[i]);
        EXPECT_EQ(DriverAtual->Implementacoes[i]->SQL, sqls[i]);
        // Every import has the file's connection as its own.
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Conexao, conexao) << nomes[i];
    }
    // The connection is set on the imports; the driver's own member stays null.
    EXPECT_EQ(DriverAtual->Conexao, nullptr);
    // The categories are copied before the products, and only then.
    EXPECT_EQ(ProcedimentosAntes.Passos("TImportProdutos").size(), 1u);
    // Steps are looked up by the name of the routine's class, and for these two the list must be
    // empty.
    EXPECT_TRUE(ProcedimentosAntes.Passos("TImportClientes").empty());
    EXPECT_TRUE(ProcedimentosAntes.Passos("TImportFornecedores").empty());
}

// A supplier whose document the target already holds is left as it is, the
// source's copies with that document (formatted or not) adding nothing.
TEST_F(DriverConectivaTest, ASupplierWhoseDocumentTheTargetHoldsIsNotWrittenAgain) {
    // Planted before the import, under a number none of the source's suppliers has, so the row
    // kept can be told from a row written. Its document is the one that source suppliers 30 and 33
    // share.
    Destino.Connection().ExecuteDirect(
        "INSERT INTO TPagFornecedor (IdFornecedor, Empresa, Nome, CPFCNPJ, Tipo, Status) "
        "VALUES (900, 1, 'ALIMENTOS CUIABA (JA CADASTRADO)', '60606060000184', 'J', 'A')");
    std::vector<TLinhaRecusada> recusados = Importa(2);
    // A repeated supplier is not reported as refused, unlike a repeated client.
    EXPECT_TRUE(recusados.empty());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TPagFornecedor WHERE CPFCNPJ = '60606060000184'"), 1);
    EXPECT_EQ(Coluna("SELECT Nome FROM TPagFornecedor WHERE IdFornecedor = :Id", 900),
              "ALIMENTOS CUIABA (JA CADASTRADO)");
    // Neither copy may appear under its own number; the text returned means the row is absent, not
    // that its name is blank.
    EXPECT_EQ(Coluna("SELECT Nome FROM TPagFornecedor WHERE IdFornecedor = :Id", 30), "<nenhuma linha>");
    EXPECT_EQ(Coluna("SELECT Nome FROM TPagFornecedor WHERE IdFornecedor = :Id", 33), "<nenhuma linha>");
    // The source's 8 suppliers less 30 and 33, plus the planted 900, make 7.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TPagFornecedor"), 7);
}

// A source without a table or a column the driver reads fails when the
// import is opened (or, for the categories, when the products import
// starts), naming what is missing, before any row is written.
TEST_F(DriverConectivaTest, ASourceLackingATableOrAColumnFailsWhenTheImportIsOpened) {
    // Holds the statement that breaks a source, the button of the import that needs the lost part,
    // and the name the error must contain.
    struct Caso {
        const char* ddl;
        size_t botao;
        const char* falta;
    };
    // The last two cases both alter CAD_CLIENTES but open different buttons: the suppliers' import
    // reads that table too, so a column missing there must stop it as well.
    const Caso casos[] = {
        {"DROP TABLE CAD_PRODUTOS_ESTOQUE", 0, "CAD_PRODUTOS_ESTOQUE"},
        {"ALTER TABLE CAD_PRODUTOS DROP APELIDO", 0, "APELIDO"},
        {"ALTER TABLE CAD_CLIENTES DROP NFE_CIDADE_COD", 1, "NFE_CIDADE_COD"},
        {"ALTER TABLE CAD_CLIENTES DROP IE_RG", 2, "IE_RG"},
    };
    // Gives each source a file name of its own, so a case starts from the full script and carries
    // over no earlier change.
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ddl);
        std::string arquivo = Dir.File("faltando" + std::to_string(++n) + ".fdb");
        CriaOrigem(arquivo, {caso.ddl});
        Respostas.Arquivo = arquivo;
        // Activating again puts the driver on the new file, which Respostas must name by then. The
        // import is fetched from DriverAtual only afterwards, so that it is the one working on
        // this file.
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        TImplementacao& implementacao = *DriverAtual->Implementacoes.at(caso.botao);
        // ADD_FAILURE records the failure and lets the code go on, so an import that opens when it
        // should not still reaches Fecha and the remaining cases run.
        try {
            implementacao.Abre();
            ADD_FAILURE() << "the import opened";
        } catch (const std::exception& e) {
            // Searches for the name inside the message, so the wording around it does not matter.
            EXPECT_NE(std::string(e.what()).find(caso.falta), std::string::npos) << e.what();
        }
        // Called although the opening failed, before the next case activates the driver on another
        // file.
        implementacao.Fecha();
    }
    // Without its categories the products import stops before its first row.
    std::string arquivo = Dir.File("sem_categorias.fdb");
    CriaOrigem(arquivo, {"DROP TABLE CAD_CATEGORIAS"});
    Respostas.Arquivo = arquivo;
    Registro.Ativa(Registro.GetClasse(0), &Respostas);
    TImplementacao& produtos = *DriverAtual->Implementacoes.front();
    // Opening is expected to succeed and so stands outside the try: the products' query does not
    // read the categories, which are needed only by the step that runs at the start.
    produtos.Abre();
    auto rotina = produtos.ClasseRotina->Cria(produtos.GetConexao(), produtos.ClasseLeitor, &Destino.Connection());
    try {
        // Iniciar is called directly, without a TImportador, which ties the failure to the start
        // of the import and not to a product's row.
        rotina->Iniciar();
        ADD_FAILURE() << "the products import started";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("CAD_CATEGORIAS"), std::string::npos) << e.what();
    }
    // The seed brings no products, so 0 means that none of the failed attempts has written one.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 0);
}
