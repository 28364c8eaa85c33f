// The Bling exports migrated end to end without a window: the contacts (all
// of them as clients, the suppliers' copy as suppliers) and the products,
// written as Bling writes them (code page 850, ";" between fields, every
// field in double quotes, decimal commas, day/month/year dates). The driver
// passes the conformance suite over the three files in one folder.
#include "converter/sources/servers/UDriverBling.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UArquivosCSV.h"
#include "platform/OdbcIni.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ExportacaoCSV;
using EngineTest::ReadFile;

namespace {

// The export's own header line, and the names schema.ini gives its columns.
const char* const CabecalhoContatos =
    "\"ID\";\"Código\";\"Nome\";\"Fantasia\";\"Endereço\";\"Número\";\"Complemento\";\"Bairro\";\"CEP\";\"Cidade\";"
    "\"Estado\";\"Contatos\";\"Fone\";\"Fax\";\"Celular\";\"E-mail\";\"Web Site\";\"Tipo pessoa\";\"CNPJ / CPF\";"
    "\"IE / RG\";\"IE isento\";\"Situação\";\"Observações\";\"Estado civil\";\"Profissão\";\"Sexo\";"
    "\"Data nascimento\";\"Naturalidade\";\"Nome pai\";\"CPF pai\";\"Nome mãe\";\"CPF mãe\";\"Segmento\";"
    "\"Vendedor\";\"Tipo contato\";\"E-mail para envio NFe\";\"Limite de crédito\";\"Cliente desde\";"
    "\"Próxima visita\";\"Condição de pagamento\";\"Regime tributário\"";

// Order matters: each name stands at the position its header has in the export, and the rows below
// are keyed by these names. Accents, blanks and slashes are dropped ("CNPJ / CPF" becomes CNPJCPF)
// while the hyphen of E-mail stays. E-mail is the 16th and Regimetributario the 41st and last, the
// same numbers the section test expects of the driver's schema.
const std::vector<std::string> ColunasContatos = {
    "ID", "Codigo", "Nome", "Fantasia", "Endereco", "Numero", "Complemento", "Bairro", "CEP", "Cidade", "Estado",
    "Contatos", "Fone", "Fax", "Celular", "E-mail", "WebSite", "Tipopessoa", "CNPJCPF", "IERG", "IEisento",
    "Situacao", "Observacoes", "Estadocivil", "Profissao", "Sexo", "Datanascimento", "Naturalidade", "Nomepai",
    "CPFpai", "Nomemae", "CPFmae", "Segmento", "Vendedor", "Tipocontato", "E-mailparaenvioNFe", "Limitedecredito",
    "Clientedesde", "Proximavisita", "Condicaodepagamento", "Regimetributario"};

// The 59 product columns in file order. Precodecusto (12th) and Precodecompra (54th) are two
// different columns; the rows below fill the second, and its value is what the target's cost
// fields are expected to hold.
const std::vector<std::string> ColunasProdutos = {
    "ID", "Codigo", "Descricao", "Unidade", "NCM", "Origem", "Preco", "ValorIPIfixo", "Observacoes", "Situacao",
    "Estoque", "Precodecusto", "Codnofornecedor", "Fornecedor", "Localizacao", "Estoquemaximo", "Estoqueminimo",
    "Pesoliquido(Kg)", "Pesobruto(Kg)", "GTIN/EAN", "GTIN/EANdaembalagem", "LarguradoProduto", "AlturadoProduto",
    "Profundidadedoproduto", "DataValidade", "DescricaodoProdutonoFornecedor", "DescricaoComplementar",
    "UnidadeporCaixa", "ProdutoVariacao", "TipoProducao", "ClassedeenquadramentodoIPI", "Codigodalistadeservicos",
    "Tipodoitem", "GrupodeTags/Tags", "Tributos", "CodigoPai", "CodigoIntegracao", "Grupodeprodutos", "Marca",
    "CEST", "Volumes", "DescricaoCurta", "Cross-Docking", "URLImagensExternas", "LinkExterno",
    "MesesGarantianoFornecedor", "Clonardadosdopai", "Condicaodoproduto", "FreteGratis", "NumeroFCI", "Video",
    "Departamento", "Unidadedemedida", "Precodecompra", "ValorbaseICMSSTpararetencao", "ValorICMSSTpararetencao",
    "ValorICMSpropriodosubstituto", "Categoriadoproduto", "InformacoesAdicionais"};

using TValores = std::map<std::string, std::string>;

// Seven rows, which with the cut-short record make the eight contacts the tests count. Positions
// count as well as contents: rows 0 and 2 are reused for the suppliers' copy, so a row inserted
// before them changes that file too. A key left out of a row stands for a field without a value.
const std::vector<TValores> Contatos = {
    // A client with masked documents, a note with a line break and a ";"
    // inside its quotes, and both e-mails (E-mail wins).
    {{"ID", "1"}, {"Codigo", "1"}, {"Nome", " José da Silva "}, {"Fantasia", "Zé do Açougue"},
     {"Endereco", "Rua São João"}, {"Numero", "123"}, {"Complemento", "Apto 2"}, {"Bairro", "Centro Sul"},
     {"CEP", "78.005-000"}, {"Cidade", "Cuiabá"}, {"Estado", "MT"}, {"Fone", "(65) 3321-0000"},
     {"Fax", "65 98888-0001"}, {"Celular", "(65) 99999-0001"}, {"E-mail", "jose@exemplo.com.br"},
     {"E-mailparaenvioNFe", "nfe.jose@exemplo.com.br"}, {"CNPJCPF", "529.982.247-25"}, {"IERG", "12.345.678-9"},
     {"Observacoes", "Cliente antigo\r\nPaga em dia; sem restrição"}, {"Tipocontato", "Cliente"},
     {"Clientedesde", "15/03/2020"}},
    // A company with a doubled quote in its name, a document without a mask
    // and only the NFe e-mail.
    {{"ID", "2"}, {"Codigo", "2"}, {"Nome", "Comercial \"Boa Vista\" Ltda"}, {"Fantasia", "Boa Vista"},
     {"Endereco", "Av. das Flores"}, {"Numero", "1500"}, {"Bairro", "Jardim"}, {"CEP", "78550-000"},
     {"Estado", "MT"}, {"Fone", "66 3531-1000"}, {"CNPJCPF", "11222333000181"}, {"IERG", "ISENTO"},
     {"E-mailparaenvioNFe", "nfe@boavista.com.br"}, {"Tipocontato", "Cliente"}, {"Clientedesde", "01/02/2019"}},
    // A supplier: the client import takes it too.
    {{"ID", "3"}, {"Codigo", "3"}, {"Nome", "Distribuidora Ômega S.A."}, {"Endereco", "Rod. BR-163, km 5"},
     {"CEP", "78890000"}, {"Estado", "MT"}, {"Contatos", "Carlos"}, {"CNPJCPF", "04.252.011/0001-10"},
     {"E-mail", "vendas@omega.com.br"}, {"E-mailparaenvioNFe", "nfe@omega.com.br"}, {"Tipocontato", "Fornecedor"},
     {"Clientedesde", "10/10/2018"}},
    // A CEP the target has no city for, and letters code page 850 has but
    // Windows-1252 lacks.
    {{"ID", "4"}, {"Codigo", "4"}, {"Nome", "Yıldız ═ Çelik"}, {"Endereco", "Rua Augusta"}, {"CEP", "01001-000"},
     {"Estado", "SP"}, {"CNPJCPF", "111.444.777-35"}, {"Tipocontato", "Cliente"}, {"Clientedesde", "31/12/2021"}},
    // The first client's document again, without its mask: refused.
    {{"ID", "5"}, {"Codigo", "5"}, {"Nome", "José Silva (repetido)"}, {"CNPJCPF", "52998224725"},
     {"Tipocontato", "Cliente"}},
    // No document, no date.
    {{"ID", "6"}, {"Codigo", "6"}, {"Nome", "Maria sem documento"}, {"Tipocontato", "Cliente"}},
    // A date that does not exist: refused, not written with today's date.
    {{"ID", "9"}, {"Codigo", "9"}, {"Nome", "Cliente data ruim"}, {"CNPJCPF", "390.533.447-05"},
     {"Tipocontato", "Cliente"}, {"Clientedesde", "31/02/2020"}},
};

// Builds a contacts file as header, one record per row, then the given tail as it stands. An empty
// tail gives a file that ends with a complete record and its line break.
std::string contatos(const std::vector<TValores>& linhas, const std::string& ultima) {
    std::string texto = std::string(CabecalhoContatos) + "\r\n";
    for (size_t i = 0; i < linhas.size(); ++i) {
        texto += Registro(Campos(ColunasContatos, linhas[i])) + "\r\n";
        // Index 2 is the third row, so the blank lines fall in the middle of the full list. The
        // record count of eight holds only if the reader doesn't take them for records.
        if (i == 2) {
            texto += "\r\n\r\n";  // blank lines between records
        }
    }
    // The last record cut short, without its line break.
    texto += ultima;
    // The conversion is done once over the finished text, so header, records and tail share one
    // code page. It must agree with CharacterSet=OEM in the driver's section, or accented letters
    // would be read wrongly.
    return Oem850(texto);
}

// Five of the 41 fields: ID, code, name, an empty trade name and the street. It is still imported,
// as CLIENTE TRUNCADO at RUA FINAL, with "S/N" for the number and blanks in the other address
// fields compared.
const std::string ContatoTruncado = "\"7\";\"7\";\"Cliente Truncado\";\"\";\"Rua Final\"";

// Five rows of which three reach the target: 1001, 1002 and 1004. Row 103 is dropped without a
// message and row 105 with one, so changing a barcode or a purchase price here shifts the expected
// counts and messages of the context below.
const std::vector<TValores> Produtos = {
    {{"ID", "101"}, {"Codigo", "1001"}, {"Descricao", "Cerveja Pilsen 350ml"}, {"Unidade", "UN"},
     {"NCM", "2203.00.00"}, {"Preco", "5,50"}, {"Estoque", "10"}, {"Precodecompra", "3,25"},
     {"Codnofornecedor", "555"}, {"GTIN/EAN", "7891234567895"}, {"CEST", "03.021.00"}},
    // No barcode: the internal one; a price with thousands mark.
    {{"ID", "102"}, {"Codigo", "1002"}, {"Descricao", "Sabão em pó \"Brilho\"; 1kg"}, {"Unidade", "KG"},
     {"Preco", "1.234,56"}, {"Estoque", "0"}, {"GTIN/EAN", " "}},
    // The first product's barcode again: passed over.
    {{"ID", "103"}, {"Codigo", "1003"}, {"Descricao", "Cerveja repetida"}, {"Unidade", "UN"}, {"Preco", "5"},
     {"GTIN/EAN", "7891234567895"}},
    // Negative stock: no opening stock; a point as the decimal mark.
    {{"ID", "104"}, {"Codigo", "1004"}, {"Descricao", "Prego 17x21"}, {"Unidade", "CX"}, {"Preco", "12.5"},
     {"Estoque", "-5"}, {"Precodecompra", "7.10"}},
    // A purchase price that is no number: refused.
    {{"ID", "105"}, {"Codigo", "1005"}, {"Descricao", "Produto com custo ruim"}, {"Unidade", "UN"},
     {"Preco", "2,00"}, {"Precodecompra", "R$ 1,00"}},
};

// The header names three columns while each record is laid out over the 59 of ColunasProdutos.
// Reading Preco or GTIN/EAN by name therefore depends on the section in schema.ini and not on the
// header.
std::string produtos() {
    std::string texto = "\"ID\";\"Código\";\"Descrição\"\r\n";  // the export's header; schema.ini names the columns
    for (const TValores& linha : Produtos) {
        texto += Registro(Campos(ColunasProdutos, linha)) + "\r\n";
    }
    return Oem850(texto);
}

// The three exports (the suppliers' copy has the supplier and one client).
void CriaExportacoes(const std::string& contatosEm, const std::string& fornecedorEm, const std::string& produtosEm) {
    // The three file names differ, so the three folders may be one and the same, as several tests
    // have it.
    Grava(contatosEm + "/Contatos.csv", contatos(Contatos, ContatoTruncado));
    // The client's row is there to be filtered out: the supplier import selects on the contact
    // type, so of the three rows this copy ends up with, two are read.
    std::vector<TValores> copia = {Contatos[0], Contatos[2]};
    // This supplier has the same CNPJ digits as the one copied above, written without the mask.
    // Both are expected in the target, one as 04252011000110 and the other as 04.252.011/0001-10,
    // so the supplier import keeps the document as the file writes it.
    copia.push_back({{"ID", "8"}, {"Codigo", "8"}, {"Nome", "Atacado Sinop"}, {"Fantasia", "Atacadão"},
                     {"Endereco", "Rua das Nações"}, {"Numero", "77"}, {"CEP", "78550-000"}, {"Estado", "MT"},
                     {"Fone", "(66) 3531-2222"}, {"Celular", "66999990000"}, {"CNPJCPF", "04252011000110"},
                     {"IERG", "13.123.456-7"}, {"Observacoes", "Entrega às terças"},
                     {"Tipocontato", "Fornecedor"}, {"Clientedesde", "05/06/2017"}});
    // With no tail and fewer than three rows in the list when the blank lines would be due, only
    // the third row is followed by them, at the end of the file.
    Grava(fornecedorEm + "/Fornecedor.csv", contatos(copia, ""));
    Grava(produtosEm + "/Produtos.csv", produtos());
}

// Describes this driver to the shared conformance suite: how to lay out its source, what each
// import must read, write and report, and where its behaviour departs from the suite's general
// expectations. The expected figures follow from the rows above, so the two must be changed
// together.
class TContextoBling : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Bling"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverBling>(); }
    // One path is given as the answer, instead of one per question title as the fixture further
    // down does. That fits because the three exports lie in the same folder, and the driver points
    // its data sources at folders, not at files.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        CriaExportacoes(pasta, pasta, pasta);
        respostas.Arquivo = pasta + "/Contatos.csv";
    }
    // Each entry holds the import's name, records read, records written, messages, row counts per
    // table, and queries with the rows they must return. Clients: 8 read less the repeated
    // document and the impossible date gives 6. Products: 5 read less one passed over and one
    // refused gives 3; only the first has stock above zero, hence a single movement.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Values are compared as text, so prices are multiplied by 100 and cast: "5,50" gives 550,
        // "1.234,56" gives 123456 and "12.5" gives 1250. For José, the phone goes to the person
        // record as 6533210000, while the address row takes the cell phone as Fone and the fax as
        // Celular. The queries are ordered, since row order is part of the comparison.
        return {
            // The repeated document is refused; the rest are written, the
            // cut-short last record with what it has. The builder writes
            // double quotes as blanks; letters Windows-1252 lacks become
            // blanks too.
            {"Clientes", 8, 6,
             {"Cliente: 0 Mensagem: Cliente já cadastrado !!!",
              "Cliente: 0 Mensagem: '31/02/2020' não é uma data e hora válida (coluna Clientedesde, valor "
              "\"31/02/2020\")"},
             {{"TGERPESSOA", 6}, {"TRECCLIENTEEMPRESA", 6}, {"TRECCLIENTEENDERECO", 6}},
             {{"SELECT Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, ContatoFone, "
               "CAST(CAST(DataCadastro AS DATE) AS VARCHAR(10)), CAST(Obs AS VARCHAR(200)) FROM TGerPessoa "
               "WHERE Nome <> 'MARIA SEM DOCUMENTO' AND Nome <> 'CLIENTE TRUNCADO' ORDER BY CPFCNPJ",
               {{"DISTRIBUIDORA OMEGA S.A.", "", "J", "04252011000110", "", "", "2018-10-10", ""},
                {"Y LD Z   CELIK", "", "F", "11144477735", "", "", "2021-12-31", ""},
                {"COMERCIAL  BOA VISTA  LTDA", "BOA VISTA", "J", "11222333000181", "", "6635311000", "2019-02-01",
                 ""},
                {"JOSE DA SILVA", "ZE DO ACOUGUE", "F", "52998224725", "123456789", "6533210000", "2020-03-15",
                 "Cliente antigo\r\nPaga em dia; sem restrição"}}},
              {"SELECT P.Nome, E.Tipo, E.Endereco, E.Numero, E.Complemento, E.Bairro, COALESCE(E.IdCidade, 0), "
               "COALESCE(E.CEP, ''), E.Fone, E.Celular, E.Email FROM TRecClienteEndereco E "
               "JOIN TGerPessoa P ON P.IdPessoa = E.IdCliente ORDER BY P.Nome",
               {{"CLIENTE TRUNCADO", "1", "RUA FINAL", "S/N", "", "", "0", "", "", "", ""},
                {"COMERCIAL  BOA VISTA  LTDA", "1", "AV. DAS FLORES", "1500", "", "JARDIM", "4001", "78.550-000", "",
                 "", "nfe@boavista.com.br"},
                {"DISTRIBUIDORA OMEGA S.A.", "1", "ROD. BR-163, KM 5", "S/N", "", "", "4003", "78.890-000", "", "",
                 "vendas@omega.com.br"},
                {"JOSE DA SILVA", "1", "RUA SAO JOAO", "123", "Apto 2", "CENTRO SUL", "3998", "78.005-000",
                 "65999990001", "65 98888-0001", "jose@exemplo.com.br"},
                {"MARIA SEM DOCUMENTO", "1", "", "S/N", "", "", "0", "", "", "", ""},
                {"Y LD Z   CELIK", "1", "RUA AUGUSTA", "S/N", "", "", "0", "", "", "", ""}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Contato, CAST(CAST(DataCadastro AS DATE) AS VARCHAR(10)), "
               "Endereco, Numero, Bairro, CEP, Complemento, COALESCE(IdCidade, 0), Fone, Celular, Email, "
               "CAST(Obs AS VARCHAR(200)) FROM TPagFornecedor ORDER BY Nome",
               // The supplier record keeps the CEP's digits, "S/N" for no
               // number, and does not write the cell phone.
               {{"J", "Atacado Sinop", "Atacadão", "04252011000110", "13.123.456-7", "",
                 "2017-06-05", "Rua das Nações", "77", "", "78550000", "", "4001", "6635312222", "", "",
                 "Entrega às terças\r\n"},
                {"J", "Distribuidora Ômega S.A.", "", "04.252.011/0001-10", "", "Carlos", "2018-10-10",
                 "Rod. BR-163, km 5", "S/N", "", "78890000", "", "4003", "", "", "vendas@omega.com.br", ""}}}}},
            // The repeated barcode is passed over, the
            // unreadable purchase price refused.
            {"Produtos", 5, 3, {"Produto: 0 Mensagem: \"R$ 1,00\" não é um número válido"},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT Descricao, DescComum, Matricula, CodReferencia, "
               "CASE WHEN CodBarras STARTING WITH '11001' THEN 'INTERNO' ELSE CodBarras END, CAST(VarejoPreco * 100 AS INTEGER), "
               "CAST(PrecoVenda * 100 AS INTEGER), CAST(Fabrica_Atual * 100 AS INTEGER), "
               "CAST(Nota_Atual * 100 AS INTEGER), CAST(Reposicao_Atual * 100 AS INTEGER), COALESCE(CodNCM, ''), "
               "COALESCE(CodCEST, ''), Embalagem, UnidadeMedida, CAST(UnidadeMedidaQtde AS INTEGER), "
               "UnidadeTributada, CAST(UndTributadaQtde AS INTEGER), "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE '' END "
               "FROM TEstProduto ORDER BY Matricula",
               {{"Cerveja Pilsen 350ml", "Cerveja Pilsen 350ml", "1001", "555", "7891234567895", "550", "550",
                 "325", "325", "325", "22030000", "0302100", "UN", "UN", "1", "UN", "1", "HOJE"},
                {"Sabão em pó  Brilho ; 1kg", "Sabão em pó  Brilho ; 1kg", "1002", "", "INTERNO", "123456",
                 "123456", "0", "0", "0", "", "", "UN", "KG", "1", "KG", "1", "HOJE"},
                {"Prego 17x21", "Prego 17x21", "1004", "", "INTERNO", "1250", "1250", "710", "710", "710", "", "",
                 "UN", "CX", "1", "CX", "1", "HOJE"}}},
              {"SELECT P.Matricula, CAST(M.Qtde AS INTEGER), M.IdAlmox FROM TEstProdutoMovimento M "
               "JOIN TEstProduto P ON P.IdProduto = M.IdProduto ORDER BY P.Matricula",
               {{"1001", "10", "1"}}}}},
        };
    }
    // The cities must be in the target before the import: the expected IdCidade values 3998, 4001
    // and 4003 are found among them by CEP. The CEP 01001-000 has no match, and that address is
    // expected with city 0 and a blank CEP.
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Explains a gap between read, written and refused rows. Products leave one row unaccounted
    // for (5 read, 3 written, 1 message); clients (8, 6, 2) and suppliers (2, 2, 0) add up.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        // An empty value says the import has no such peculiarity, so the suite's general rule
        // applies to it.
        return {};
    }
    // Tells the suite which rows a second run adds again. Among the clients they are MARIA SEM
    // DOCUMENTO and CLIENTE TRUNCADO, the two written without a document; among the products, 1002
    // and 1004, which have no barcode in the file.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "a supplier without an id is written again under the next free id"};
        }
        // Reached for the products, the one import not named above.
        return {true, "a product without a barcode is written again under the next free id"};
    }
    // The answer depends on the table alone, so the import's name is left unnamed in the
    // signature. Table names are compared exactly and must be in capitals, as in the row counts
    // above.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
};

// The suite receives a pointer to this object, so it has to live as long as the test run; a
// namespace-scope constant does.
const TContextoBling Contexto;

}  // namespace

// Runs the whole parameterised suite once, with the Bling context as its single parameter. The
// last argument is the function that turns the context into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Bling, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Starts the driver the way the program does, through a registry, against a temporary folder and a
// target database. A test creates the exports, sets the answers, then calls Inicia; the imports
// can be reached only after that.
class DriverBlingTest : public ::testing::Test {
protected:
    // Parameters and data sources live outside the fixture, so they are set afresh for each test.
    // The cancelled-question test relies on it: it expects no FornecedorCSV source, which one left
    // by an earlier test would spoil.
    void SetUp() override {
        UParametrosVdr::Reinicia();
        OdbcIniEm(Dir.Path().string());
    }
    // Closes the imports while the database and the temporary folder still exist; googletest
    // destroys the fixture's members after this call.
    void TearDown() override {
        // A test whose start failed may have no current driver, and then there is nothing to
        // close.
        if (DriverAtual == nullptr) {
            return;
        }
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }
    // Calling it again for an existing folder does no harm. The path comes back without a final
    // slash, which is why callers add "/" before a file name.
    std::string Pasta(const std::string& nome) {
        fs::create_directories(Dir.Path() / nome);
        return (Dir.Path() / nome).string();
    }
    // Activation is where the driver asks its questions and writes schema.ini and the data
    // sources, so files and answers must be ready beforehand. It throws EDriverInitializationError
    // when a question gets no answer.
    void Inicia() {
        Registro.Registra("Bling (.csv) ", ClasseDriver<TDriverBling>());
        // The entry just registered is the last one, hence Count() - 1. That also holds when a
        // test calls Inicia twice and the registry has grown. The driver gets the address of
        // Respostas, so later checks see the questions it asked.
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    // The three questions answered with files of these folders.
    void Responde(const std::string& contatos, const std::string& fornecedor, const std::string& produtos) {
        // The keys are the titles of the driver's questions and must match them exactly. The
        // second is "Fornecedor", in the singular, although the import is called "Fornecedores". A
        // title left out counts as a cancelled question.
        Respostas.ArquivoPorTitulo["Clientes"] = contatos + "/Contatos.csv";
        Respostas.ArquivoPorTitulo["Fornecedor"] = fornecedor + "/Fornecedor.csv";
        Respostas.ArquivoPorTitulo["Produtos"] = produtos + "/Produtos.csv";
    }
    // Index 0 is the contacts, 1 the suppliers and 2 the products. An index out of range throws,
    // but the driver must already be started.
    TImplementacao& Implementacao(size_t indice) { return *DriverAtual->Implementacoes.at(indice); }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the
    // database, the answers and the registry that use it.
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino;
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
};

// What schema.ini must hold when a folder has a single export: that section, then the closing
// schema section.
std::string secaoMaisSchema(const std::string& secao) { return secao + UArquivosCSV::SecaoDoSchema; }

}  // namespace

TEST_F(DriverBlingTest, EachFileIsAskedForWithItsTitleAndItsFolderGetsItsSectionAndDataSource) {
    std::string contatos = Pasta("contatos"), fornecedor = Pasta("fornecedor"), produtos = Pasta("produtos");
    CriaExportacoes(contatos, fornecedor, produtos);
    // A schema.ini of a section the driver writes is replaced.
    Grava(produtos + "/schema.ini", "[Produtos.csv]\r\nFormat=TabDelimited\r\n");
    Responde(contatos, fornecedor, produtos);
    Inicia();
    // One question per file. The request kept is the last one asked, so the title "Produtos" also
    // shows that the products come third.
    EXPECT_EQ(Respostas.Perguntas, 3);
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Produtos");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Arquivo .csv|*.csv");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, fs::current_path().string());

    EXPECT_EQ(ReadFile(contatos + "/schema.ini"), secaoMaisSchema(TDriverBling::SecaoContatos()));
    EXPECT_EQ(ReadFile(fornecedor + "/schema.ini"), secaoMaisSchema(TDriverBling::SecaoFornecedor()));
    EXPECT_EQ(ReadFile(produtos + "/schema.ini"), secaoMaisSchema(TDriverBling::SecaoProdutos()));
    // The data source names are the driver's own and differ from both the file names and the
    // question titles.
    const std::pair<const char*, std::string> fontes[] = {
        {"Contatos", contatos}, {"FornecedorCSV", fornecedor}, {"ProdutoCSV", produtos}};
    for (const auto& [fonte, pasta] : fontes) {
        // The folder is stored with a final slash, which Pasta does not return.
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(fonte, "DefaultDir"), pasta + "/") << fonte;
        EXPECT_EQ(OdbcIni::UserDataSourceDriver(fonte), "Microsoft Text Driver (*.txt; *.csv)") << fonte;
    }
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 3u);
    // The query says contatos.csv while the file is Contatos.csv, so the open below also shows
    // that the difference in case does not keep the file from being found.
    EXPECT_EQ(Implementacao(0).SQL, "SELECT * FROM contatos.csv");
    EXPECT_EQ(Implementacao(1).SQL, "SELECT * FROM Fornecedor.csv where TipoContato = 'Fornecedor' ");
    EXPECT_EQ(Implementacao(2).SQL, "SELECT * FROM Produtos.csv ");
    EXPECT_EQ(DriverAtual->GetNome(), "Bling");

    // Each import reads its own folder: all eight contacts, the two
    // suppliers of the suppliers' copy, the five products.
    EXPECT_EQ(Implementacao(0).Abre().RecordCount(), 8);
    // The copy has three rows; the client among them is dropped by the query's condition on
    // TipoContato.
    EXPECT_EQ(Implementacao(1).Abre().RecordCount(), 2);
    // Opening counts what the file holds. The repeated barcode and the unreadable price are dealt
    // with later, by the import.
    EXPECT_EQ(Implementacao(2).Abre().RecordCount(), 5);
}

// Fixes the text of the layouts, since a wrong position or type would make the reader hand over
// the wrong field or lose its contents.
TEST_F(DriverBlingTest, TheSectionsHoldTheExportsColumnsAndTypes) {
    std::string contatos = TDriverBling::SecaoContatos();
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // the section name and settings must come first, in this order.
    EXPECT_EQ(contatos.rfind("[Contatos.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=1556\r\n"
                             "CharacterSet=OEM\r\nCol1=ID Char Width 255\r\nCol2=Codigo Char Width 255\r\n",
                             0),
              0u);
    EXPECT_NE(contatos.find("Col16=E-mail Char Width 255\r\n"), std::string::npos);
    EXPECT_NE(contatos.find("Col41=Regimetributario Char Width 255\r\n"), std::string::npos);
    // Together with the check on Col41 this fixes the number of columns at 41.
    EXPECT_EQ(contatos.find("Col42"), std::string::npos);
    std::string fornecedor = TDriverBling::SecaoFornecedor();
    EXPECT_EQ(fornecedor.rfind("[Fornecedor.csv]\r\n", 0), 0u);
    // The suppliers' layout is not a copy of the contacts': here ID and Codigo are integers, there
    // they are text.
    EXPECT_NE(fornecedor.find("Col1=ID Integer\r\nCol2=Codigo Integer\r\nCol3=Nome Char Width 255\r\n"),
              std::string::npos);
    std::string produtos = TDriverBling::SecaoProdutos();
    // The lines are compared to the line break, so the blank after "Width 50" in the NCM line is
    // part of what is expected.
    for (const char* linha : {"Col4=Unidade Char Width 2\r\n", "Col5=NCM Char Width 50 \r\n", "Col7=Preco Float\r\n",
                              "Col11=Estoque Integer\r\n", "Col13=Codnofornecedor Integer\r\n",
                              "Col14=Fornecedor Char Width 55\r\n", "Col20=GTIN/EAN Char Width 255\r\n",
                              "Col59=InformacoesAdicionais Char Width 255\r\n"}) {
        EXPECT_NE(produtos.find(linha), std::string::npos) << linha;
    }
    EXPECT_EQ(produtos.find("Col60"), std::string::npos);
}

TEST_F(DriverBlingTest, ThreeExportsInOneFolderKeepTheirThreeSections) {
    // Each writer puts its own section in and keeps the others': a folder
    // holding the three exports reads each with its layout (written
    // section by section, the contacts would otherwise be read with the
    // text source's defaults, as one column).
    std::string pasta = Pasta("bling");
    CriaExportacoes(pasta, pasta, pasta);
    // A section for a file the driver does not know must survive unchanged, and it keeps its place
    // ahead of the driver's own.
    Grava(pasta + "/schema.ini", "[Outro.csv]\r\nFormat=TabDelimited\r\n");
    Responde(pasta, pasta, pasta);
    Inicia();
    // The closing schema section appears once, after the three exports' sections, not once per
    // export. The sections stand in the order the questions are asked.
    std::string esperado = "[Outro.csv]\r\nFormat=TabDelimited\r\n" + TDriverBling::SecaoContatos() +
                           TDriverBling::SecaoFornecedor() + TDriverBling::SecaoProdutos() +
                           UArquivosCSV::SecaoDoSchema;
    EXPECT_EQ(ReadFile(pasta + "/schema.ini"), esperado);
    // A second start replaces the sections instead of repeating them.
    Inicia();
    EXPECT_EQ(ReadFile(pasta + "/schema.ini"), esperado);
    // The blanks around the name come through the reader untouched; it is the import that removes
    // them, as the context's JOSE DA SILVA shows.
    EXPECT_EQ(Implementacao(0).Abre().FieldByName("Nome").AsString(), " José da Silva ");
    EXPECT_EQ(Implementacao(2).Abre().RecordCount(), 5);
}

// Files are handled one at a time, question by question, so what was set up for the contacts
// remains when the suppliers' question is cancelled.
TEST_F(DriverBlingTest, ACancelledQuestionEndsTheStartAndKeepsWhatTheEarlierFilesGot) {
    std::string pasta = Pasta("parcial");
    CriaExportacoes(pasta, pasta, pasta);
    // Only the first title gets an answer. The exports all exist, so the start ends because of the
    // unanswered question and not for want of a file.
    Respostas.ArquivoPorTitulo["Clientes"] = pasta + "/Contatos.csv";
    try {
        Inicia();
        // Reached only if the start did not throw; without it the test would pass on a driver that
        // ignores the cancellation.
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo não informado");
    }
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Fornecedor");
    // All three exports are in this folder, yet only the contacts' section is written: the driver
    // does not look for the other files by itself.
    EXPECT_EQ(ReadFile(pasta + "/schema.ini"), secaoMaisSchema(TDriverBling::SecaoContatos()));
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Contatos", "DefaultDir"), pasta + "/");
    // An empty driver name means the suppliers' data source was not created.
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("FornecedorCSV"), "");
}

TEST_F(DriverBlingTest, AMissingExportFailsWhenItsImportIsOpenedNamingIt) {
    std::string pasta = Pasta("sem_produtos");
    CriaExportacoes(pasta, pasta, pasta);
    // The products' answer still names this file. The start is expected to succeed all the same,
    // as the file is first needed when its import is opened.
    fs::remove(pasta + "/Produtos.csv");
    Responde(pasta, pasta, pasta);
    Inicia();
    try {
        Implementacao(2).Abre();
        ADD_FAILURE() << "opened";
    } catch (const std::exception& e) {
        // Only the file name is looked for, so the rest of the message is free to change.
        EXPECT_NE(std::string(e.what()).find("Produtos.csv"), std::string::npos) << e.what();
    }
    // One import that cannot be opened leaves the others of the same driver usable.
    EXPECT_EQ(Implementacao(0).Abre().RecordCount(), 8);
}

// scripts/run makes the demo folder's sample of this system from the
// exports above, written into the folder VEREDOR_AMOSTRA names.
TEST(DemoSample, WritesTheExportsWhereAsked) {
    const char* pasta = std::getenv("VEREDOR_AMOSTRA");
    // A variable set to nothing is treated like one not set. In an ordinary run the test is
    // skipped, so it neither fails nor writes files.
    if (!pasta || !*pasta) {
        GTEST_SKIP() << "no sample asked for (VEREDOR_AMOSTRA)";
    }
    fs::create_directories(pasta);
    // The sample comes from the same rows the tests use, so a change to them changes the demo data
    // too. The three exports share one folder, the layout the conformance context uses.
    CriaExportacoes(pasta, pasta, pasta);
}
