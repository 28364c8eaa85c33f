// The Inova Farma driver over the answers SQL Server gives its queries:
// suppliers, clients and products through the conformance suite, the
// products' own import writing the source's groups and manufacturers as
// sub-groups and brands first (and emptying them in its clean-up), the
// barcode and city rules, and the connection through FreeTDS up to a
// closed server.
#include "converter/sources/servers/UDriverInovaFarma.h"

#include "converter/sources/servers/UClienteInovaFarma.h"
#include "converter/sources/servers/UImportProdutosInovaFarma.h"
#include "converter/sources/servers/UProdutoInovaFarma.h"
#include "tests/converter/sources/servers/ContextoTSQL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemTSQL::Nulo;

// The statements as the system sends them, but for the suppliers' contacts,
// read once each ("top 1") as the clients' are: a second phone of one kind
// would fail the whole query.
const char* const SQLFornecedores =
    "SELECT f.CodigoFornecedor , f.CodigoCadastro , f.CodigoTipo , f.CodigoAntigo , f.Ativo , c.Nome , "
    "c.NomeFantasia , c.CPFCNPJ , c.RG , c.RGOrgao , c.RGOrgaoUF , c.IE , c.DataNascimento , c.Pessoa , "
    "c.Sexo , c.DataCadastro , (select top 1 identificacao from cadastro_contato where "
    "CodigoCadastro=c.CodigoCadastro and CodigoTipo=1) as telefone , (select top 1 identificacao from "
    "cadastro_contato where CodigoCadastro=c.CodigoCadastro and CodigoTipo=2) as celular , (select top 1 "
    "identificacao from cadastro_contato where CodigoCadastro=c.CodigoCadastro and CodigoTipo=4) as email "
    ", e.Endereco , e.Numero , e.Complemento , e.Bairro , e.Cep , e.Referencia , cid.UF , cid.IBGE FROM "
    "Fornecedor f LEFT JOIN Cadastro c on (c.CodigoCadastro=f.CodigoCadastro) LEFT JOIN Cadastro_Endereco "
    "e on (e.CodigoCadastro=f.CodigoCadastro and e.CodigoTipoEndereco=1) LEFT JOIN Cadastro_Cidade cid on "
    "(cid.CodigoCidade=e.CodigoCidade) ";
// The LEFT JOINs keep a client whose registration, address or city is missing: it arrives with
// nulls in those columns, as client 4 does below. Codes of zero or less are left out by the WHERE.
// The text heads its answer in Respostas, so a change to the driver's statement has to be made
// here as well.
const char* const SQLClientes =
    "SELECT [CodigoCliente] ,cli.[CodigoCadastro] ,[NomePai] ,[NomeMae] ,[Conjuge] ,[LimiteCompra] "
    ",[InscricaoRural] ,[Observacao] , c.Nome , c.NomeFantasia , c.CPFCNPJ , c.RG , c.RGOrgao , "
    "c.RGOrgaoUF , c.IE , c.DataNascimento , c.Pessoa , c.Sexo , c.DataCadastro , (select top 1 "
    "identificacao from cadastro_contato where CodigoCadastro=c.CodigoCadastro and CodigoTipo=1) as "
    "telefone , (select top 1 identificacao from cadastro_contato where CodigoCadastro=c.CodigoCadastro "
    "and CodigoTipo=2) as celular , (select top 1 identificacao from cadastro_contato where "
    "CodigoCadastro=c.CodigoCadastro and CodigoTipo=4) as email , e.Endereco , e.Numero , e.Complemento , "
    "e.Bairro , e.Cep , e.Referencia , cid.UF , cid.IBGE FROM [Cliente] cli LEFT JOIN Cadastro c on "
    "(c.CodigoCadastro=cli.CodigoCadastro) LEFT JOIN Cadastro_Endereco e on "
    "(e.CodigoCadastro=cli.CodigoCadastro and e.CodigoTipoEndereco=1) LEFT JOIN Cadastro_Cidade cid on "
    "(cid.CodigoCidade=e.CodigoCidade) WHERE cli.CodigoCliente>0";
// The company condition stands in the ON clause, so a product with no stock row for company 1
// still arrives, with null prices and stock. Moved to the WHERE, it would drop such products from
// the import.
const char* const SQLProdutos =
    "SELECT pro.[CodigoProduto] ,[CodigoBarra] ,[NomeProduto] ,[CodigoFormula] ,[CodigoFabricante] "
    ",[CodigoGrupo] ,[DataCadastro] ,[RegistroMS] ,[StatusPreco] ,[UnidadeEmbalagem] "
    ",[QuantidadePorEmbalagem] ,[CodigoClasseTerapeutica] ,[TipoLista] ,[CodigoAntigo] ,[UnidadeCompra] "
    ",[UnidadeVenda] ,[FracaoVenda] ,[PrecoFP] ,[NCM] ,[CodigoGrupoInventario] ,[CodigoSessao] ,[Imagem] "
    ",[Eliminado] ,[IPI] ,[ReducaoIPI] ,[II] ,[PisCofinsCST] ,[PisCofinsNatureza] ,[PisCofinsCSTEntrada] "
    ",[CEST] ,est.PrecoCompra ,est.PrecoCusto ,est.PrecoVenda ,est.Estoque FROM [Produto] pro LEFT JOIN "
    "Produto_Estoque est on (1 = est.CodigoEmpresa AND pro.CodigoProduto=est.CodigoProduto) WHERE "
    "pro.CodigoProduto>0";
// The source's group codes become the ids of the target's sub-groups: 10 and 11 are stored as 10
// and 11. That is why a product's CodigoGrupo can serve directly as its IdSubGrupo.
const char* const SQLSubGrupos =
    "SELECT CodigoGrupo, NomeGrupo FROM Produto_Grupo";
// Manufacturers keep their codes too: 20 and 21 become brands 20 and 21, which the products then
// name as IdMarca.
const char* const SQLMarcas =
    "SELECT CodigoFabricante, NomeFabricante FROM Produto_Fabricante";
using OrigemTSQL::TCelula;

// The registration columns suppliers and clients share, in their order.
const std::vector<OrigemTSQL::TColuna> ColunasCadastro = {
    {"Nome", "varchar(100)"},  {"NomeFantasia", "varchar(100)"}, {"CPFCNPJ", "varchar(18)"},
    {"RG", "varchar(20)"},     {"RGOrgao", "varchar(10)"},       {"RGOrgaoUF", "char(2)"},
    {"IE", "varchar(20)"},     {"DataNascimento", "datetime"},   {"Pessoa", "int"},
    {"Sexo", "char(1)"},       {"DataCadastro", "datetime"},     {"telefone", "varchar(50)"},
    {"celular", "varchar(50)"}, {"email", "varchar(50)"},        {"Endereco", "varchar(100)"},
    {"Numero", "varchar(10)"}, {"Complemento", "varchar(50)"},   {"Bairro", "varchar(50)"},
    {"Cep", "varchar(9)"},     {"Referencia", "varchar(100)"},   {"UF", "char(2)"},
    {"IBGE", "varchar(7)"},
};

// Takes its argument by value and appends to that copy, leaving the shared list as it is. The
// statement's own columns come first, as in its SELECT: five for suppliers and eight for clients,
// each followed by the 22 shared ones.
std::vector<OrigemTSQL::TColuna> colunas(std::vector<OrigemTSQL::TColuna> antes) {
    antes.insert(antes.end(), ColunasCadastro.begin(), ColunasCadastro.end());
    return antes;
}

// Filled by position, and the members share one type, so two swapped values would compile and land
// in the wrong columns. Keep the order of ColunasCadastro. Nulo stands for a database null and ""
// for an empty text; the rows below use both on purpose.
struct TCadastro {
    TCelula Nome, Fantasia, CPFCNPJ, RG, RGOrgao, RGOrgaoUF, IE, Nascimento, Pessoa, Sexo, DataCadastro, Telefone,
        Celular, Email, Endereco, Numero, Complemento, Bairro, Cep, Referencia, UF, IBGE;
};

// The row counterpart of colunas: the statement's own cells, then the registration's. The order of
// this list must follow ColunasCadastro, since a cell is tied to its column by position alone.
std::vector<TCelula> linha(std::vector<TCelula> antes, const TCadastro& c) {
    antes.insert(antes.end(), {c.Nome, c.Fantasia, c.CPFCNPJ, c.RG, c.RGOrgao, c.RGOrgaoUF, c.IE, c.Nascimento,
                               c.Pessoa, c.Sexo, c.DataCadastro, c.Telefone, c.Celular, c.Email, c.Endereco, c.Numero,
                               c.Complemento, c.Bairro, c.Cep, c.Referencia, c.UF, c.IBGE});
    return antes;
}

// The 34 columns of SQLProdutos in the order of its SELECT, which produto must fill cell by cell.
// Prices are money, with four decimals, while the stock is a float and can carry a fifth, which
// the first product uses to test rounding.
const std::vector<OrigemTSQL::TColuna> ColunasProdutos = {
    {"CodigoProduto", "int"},          {"CodigoBarra", "varchar(20)"},     {"NomeProduto", "varchar(100)"},
    {"CodigoFormula", "int"},          {"CodigoFabricante", "int"},        {"CodigoGrupo", "int"},
    {"DataCadastro", "datetime"},      {"RegistroMS", "varchar(20)"},      {"StatusPreco", "int"},
    {"UnidadeEmbalagem", "varchar(5)"}, {"QuantidadePorEmbalagem", "int"}, {"CodigoClasseTerapeutica", "int"},
    {"TipoLista", "varchar(5)"},       {"CodigoAntigo", "varchar(20)"},    {"UnidadeCompra", "varchar(5)"},
    {"UnidadeVenda", "varchar(5)"},    {"FracaoVenda", "int"},             {"PrecoFP", "money"},
    {"NCM", "varchar(10)"},            {"CodigoGrupoInventario", "int"},   {"CodigoSessao", "int"},
    {"Imagem", "varchar(100)"},        {"Eliminado", "bit"},               {"IPI", "decimal(18,4)"},
    {"ReducaoIPI", "decimal(18,4)"},   {"II", "decimal(18,4)"},            {"PisCofinsCST", "varchar(3)"},
    {"PisCofinsNatureza", "varchar(5)"}, {"PisCofinsCSTEntrada", "varchar(3)"}, {"CEST", "varchar(7)"},
    {"PrecoCompra", "money"},          {"PrecoCusto", "money"},            {"PrecoVenda", "money"},
    {"Estoque", "float"},
};

// A product row: the columns the reader reads, the others as the system
// leaves them.
std::vector<TCelula> produto(TCelula codigo, TCelula barra, TCelula nome, TCelula fabricante, TCelula grupo,
                             TCelula cadastro, TCelula unidade, TCelula quantidade, TCelula ncm, TCelula custo,
                             TCelula venda, TCelula estoque) {
    // The fixed cells also tell the columns apart. PrecoCompra is 4.0000 in each row, so the
    // 5.1234 expected as the cost of product 1 can come only from PrecoCusto. UnidadeCompra is CX
    // throughout, so the packaging UN of product 2 shows that UnidadeEmbalagem is the one read.
    return {codigo, barra, nome,  "7",   fabricante, grupo,  cadastro, "1.0123.0001", "0",   unidade,
            quantidade, "3", "C1", "A-" + codigo.value_or(""), "CX", "UN", "1", "0", ncm, Nulo,
            Nulo,   Nulo,  "0",   "0.0000", "0.0000", "0.0000", "49", "01", "50", "1234567", "4.0000", custo, venda,
            estoque};
}

// Respostas supplies what the source answers, and Importacoes what must then be in the target, so
// the rows of the two have to be changed together. The remaining overrides declare where this
// driver departs from the suite's rules.
class TContextoInovaFarma : public ContextoTSQL::TContexto {
public:
    TContextoInovaFarma() : TContexto("INOVAFARMA") {}
    std::string Nome() const override { return "InovaFarma"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverInovaFarma>(); }
    // The cities are needed because suppliers and clients are matched to them by IBGE code. The
    // general group is needed because the sub-groups written by the products' import are placed
    // under group 1.
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Each answer joins a statement, its columns and its rows. The rows are chosen so that each
    // reaches a different rule, and the expected values in Importacoes follow the same order.
    std::vector<OrigemTSQL::TResposta> Respostas() const override {
        const std::vector<OrigemTSQL::TColuna> fornecedor = colunas({{"CodigoFornecedor", "int"},
                                                                     {"CodigoCadastro", "int"},
                                                                     {"CodigoTipo", "int"},
                                                                     {"CodigoAntigo", "varchar(20)"},
                                                                     {"Ativo", "bit"}});
        // The eight columns here match the eight cells that open each client's row below; adding a
        // column means adding a cell to each of those rows.
        const std::vector<OrigemTSQL::TColuna> cliente = [] {
            std::vector<OrigemTSQL::TColuna> c = colunas({{"CodigoCliente", "int"},
                                                          {"CodigoCadastro", "int"},
                                                          {"NomePai", "varchar(60)"},
                                                          {"NomeMae", "varchar(60)"},
                                                          {"Conjuge", "varchar(60)"},
                                                          {"LimiteCompra", "money"},
                                                          {"InscricaoRural", "varchar(20)"},
                                                          {"Observacao", "text"}});
            return c;
        }();
        // Supplier 7 shows how fields are chosen. As a company it gets RGIE 135556667 from its
        // state registration, not from its RG of 99, yet keeps the issuer "SSP MT". Its own Cep of
        // 99999-999 gives way to 78550000, the one belonging to the city found by IBGE code
        // 5107909. Supplier 8, a person, gets RGIE 123456789 from the RG, and its null issuer
        // leaves just "MT".
        return {
            {SQLFornecedores,
             fornecedor,
             {// A company: its state registration's digits, the city of its
              // IBGE code with that city's CEP, upper case with its accents.
              linha({"7", "70", "1", "F-7", "1"},
                    {" Distribuidora Farmacêutica Ltda ", "Farmacêutica", "11.222.333/0001-81", "99", "SSP", "MT",
                     "13.555.666-7", Nulo, "2", Nulo, "2019-03-04 10:00:00", "(66) 3531-0000", "(66) 99999-1111",
                     "vendas@farma.com.br", "avenida são paulo", "100", "sala 2", "jardim itália", "99999-999",
                     "perto do posto", "MT", "5107909"}),
              // A person: the RG's digits; an IBGE code that is no number
              // is looked up as 5100250.
              linha({"8", "80", "1", Nulo, "1"},
                    {"José Fornecedor", "", "529.982.247-25", "12.345.678-9", Nulo, "MT", "", "1970-01-01 00:00:00",
                     "1", "M", "2020-02-29 00:00:00", "", "", "", "rua 1", "", "", "", "", "", "MT", "abc"}),
              // Nothing of its registration: no kind is a person's; no code
              // is no number.
              linha({"9", Nulo, Nulo, Nulo, Nulo},
                    {Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo,
                     Nulo, Nulo, Nulo, Nulo, Nulo, Nulo}),
              // A code the target does not know: no city.
              linha({"10", "100", "1", "", "0"},
                    {"Laboratório Sul", "", "11144477735", "", "", "", "", Nulo, "2", Nulo, "2021-01-01 00:00:00", "",
                     "", "", "", "", "", "", "", "", "RS", "4399999"})}},
            {SQLClientes,
             cliente,
             {// A person with birth, sex, spouse and parents; identity
              // document with its issuing body; the Cep's digits.
              linha({"1", "11", "Pedro Pai", "Ana Mãe", "Maria Esposa", "500.0000", "", "Cliente antigo"},
                    {"  Antônio Conceição ", "Tonho", "529.982.247-25", "12.345.678-9", "SSP", "MT", "", 
                     "1960-02-29 00:00:00", "1", "F", "2018-07-01 09:00:00", "(65) 3322-1100", "(65) 99999-0001",
                     "antonio@mail.com", "rua são benedito", "12A", "casa 2", "centro sul", "78005-000",
                     "Perto da praça", "MT", "5103403"}),
              // A company: no person details; an empty code is Cuiabá.
              linha({"2", "12", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo},
                    {"Farmácia Ação Ltda", "Ação", "11.222.333/0001-81", "", "", "", "ISENTO", Nulo, "2", "F",
                     "2019-01-01 00:00:00", "6635310000", "", "", "av. brasil", "", "", "", "", "", "MT", ""}),
              // A lower-case "f" is not "F"; an unknown code is Cuiabá.
              linha({"3", "13", "", "", "", "0", "", ""},
                    {"Beatriz Lima", "", "11144477735", "", "", "", "", Nulo, "1", "f", "2020-01-01 00:00:00", "", "",
                     "", "", "", "", "", "", "", "MT", "1234567"}),
              // No sex; a code that is no number.
              linha({"4", "14", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo},
                    {"Carlos Souza", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo,
                     Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, "abc"})}},
            {SQLSubGrupos,
             {{"CodigoGrupo", "int"}, {"NomeGrupo", "varchar(40)"}},
             {{"10", "Medicamentos"}, {"11", "Perfumaria e Higiêne"}}},
            {SQLMarcas,
             {{"CodigoFabricante", "int"}, {"NomeFabricante", "varchar(40)"}},
             {{"20", "EMS"}, {"21", "Médley"}}},
            {SQLProdutos,
             ColunasProdutos,
             {// Thirteen characters: the barcode kept; the name cut to 50;
              // a stock with a fifth decimal rounded once.
              produto("1", "7891234567895", "Dipirona Sódica 500mg Comprimidos Caixa com 20 Unidades Genérico", "20",
                      "10", "2020-05-05 00:00:00", "CX", "20", "30049099", "5.1234", "9.9900", "12.34565"),
              // Twelve characters: the internal code; no stock.
              produto("2", "123456789012", "Sabonete Líquido", "21", "11", "2021-01-01 00:00:00", "UN", "1",
                      "34011190", "1.0000", "3.5000", "0"),
              // A group the source does not have: the target refuses it.
              produto("3", Nulo, "Sem Grupo", "20", "99", Nulo, "UN", "1", "", "0", "0", "1"),
              // Fourteen characters; no manufacturer and no stock.
              produto("4", "17891234567892", "Fralda Infantil", Nulo, "10", Nulo, "PCT", "10", Nulo, Nulo, Nulo,
                      Nulo)}},
        };
    }
    // This concerns rows that were in the target before the import: sub-group 1 is lost along with
    // 10 and 11. Brands and the other imports go to the base class's answer.
    Conformidade::TPeculiaridade LimpezaEsvazia(const std::string& importacao,
                                                const std::string& tabela) const override {
        if (importacao == "Produtos" && tabela == "TESTSUBGRUPO") {
            return {true, "the products' clean-up empties the sub-groups, the installation's sub-group 1 among them"};
        }
        return TContexto::LimpezaEsvazia(importacao, tabela);
    }
    // After the name come the rows read, the rows written, the text of the refusals and the rows
    // added per table. For the products that is four read and three written, with product 3
    // refused because group 99 has no sub-group. Its stock of 1 leaves no movement either.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Amounts are compared as integers of ten-thousandths: a cost of 5.1234 reads 51234, and a
        // stock of 12.34565 is rounded to 12.3457 and reads 123457. Client 4 has no registration
        // date and receives the day of the run, so the query turns today's date into HOJE to keep
        // the expectation fixed. TGERPESSOAFISICA gains three rows for four clients, because
        // client 2 is a company.
        return {
            {"Fornecedores", 4, 4, {}, {{"TPAGFORNECEDOR", 4}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, OrgaoExpedidor, Contato, ContatoFone, "
               "Usuario, CAST(DataCadastro AS VARCHAR(30)), IdCidade, CEP, Endereco, Numero, Complemento, Bairro, "
               "COALESCE(CaixaPostal, ''), Fone, Email FROM TPagFornecedor ORDER BY IdFornecedor",
               {// The target's own ids, in row order.
                {"1", "DISTRIBUIDORA FARMACEUTICA LTDA", "FARMACEUTICA", "J", "11222333000181", "135556667",
                 "SSP MT", "", "", "IMPLANTACAO", "2019-03-04 10:00:00.0000", "4001", "78550000",
                 "AVENIDA SÃO PAULO", "100", "sala 2", "JARDIM ITÁLIA", "", "6635310000", "vendas@farma.com.br"},
                {"2", "JOSE FORNECEDOR", "", "F", "52998224725", "123456789", "MT", "", "", "IMPLANTACAO",
                 "2020-02-29 00:00:00.0000", "4002", "78580000", "RUA 1", "S/N", "", "", "", "", ""},
                {"3", "", "", "F", "", "", "", "", "", "IMPLANTACAO", "", "4002", "78580000", "", "S/N", "", "", "",
                 "", ""},
                // No city: its id is not written.
                {"4", "LABORATORIO SUL", "", "J", "11144477735", "", "", "", "", "IMPLANTACAO",
                 "2021-01-01 00:00:00.0000", "", "", "", "S/N", "", "", "", "", ""}}}}},
            {"Clientes", 4, 4, {},
             {{"TGERPESSOA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}, {"TGERPESSOAFISICA", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END, "
               "ContatoFone, COALESCE(CAST(Obs AS VARCHAR(100)), ''), Endereco, Numero, Complemento, Bairro, "
               "IdCidade, CEP, Fone, Celular, Email FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "ANTONIO CONCEICAO", "TONHO", "F", "52998224725", "123456789", "SSP MT",
                 "2018-07-01 09:00:00.0000", "6533221100", "Perto da praça", "RUA SAO BENEDITO", "12A", "CASA 2",
                 "CENTRO SUL", "3998", "78005000", "6533221100", "65999990001", "antonio@mail.com"},
                {"2", "FARMACIA ACAO LTDA", "ACAO", "J", "11222333000181", "", "", "2019-01-01 00:00:00.0000",
                 "6635310000", "", "AV. BRASIL", "", "", "", "3998", "78.005-000", "6635310000", "", ""},
                {"3", "BEATRIZ LIMA", "", "F", "11144477735", "", "", "2020-01-01 00:00:00.0000", "", "", "",
                 "", "", "", "3998", "78.005-000", "", "", ""},
                // No registration date: the client record's, now.
                {"4", "CARLOS SOUZA", "", "F", "", "", "", "HOJE", "", "", "", "", "", "", "3998", "78.005-000",
                 "", "", ""}}},
              {"SELECT IdPessoa, COALESCE(CAST(Nascimento AS VARCHAR(10)), ''), Sexo, COALESCE(Conjuge, ''), "
               "COALESCE(IdConjuge, 0), FiliacaoPai, FiliacaoMae FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "1960-02-29", "F", "Maria Esposa", "0", "Pedro Pai", "Ana Mãe"},
                {"3", "", "M", "", "0", "", ""},
                {"4", "", "M", "", "0", "", ""}}}}},
            {"Produtos", 4, 3, {"Produto: 3 Mensagem:"},
             {{"TESTSUBGRUPO", 2}, {"TESTMARCA", 2}, {"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3},
              {"TESTPRODUTOESTOQUE", 1}, {"TESTPRODUTOMOVIMENTO", 1}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario, Ativo FROM TEstSubGrupo WHERE IdSubGrupo <> 1 "
               "ORDER BY IdSubGrupo",
               {{"10", "1", "Medicamentos", "IMPLANTACAO", "S"}, {"11", "1", "Perfumaria e Higiêne", "IMPLANTACAO", "S"}}},
              {"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"20", "EMS", "IMPLANTACAO"}, {"21", "Médley", "IMPLANTACAO"}}},
              // The packaging's factor is not one the product record writes.
              {"SELECT IdProduto, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
               "THEN 'INTERNO' ELSE CodBarras END, Descricao, IdMarca, IdSubGrupo, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(10)), ''), Embalagem, QtdeEmbalagem, COALESCE(CodNCM, ''), "
               "CAST(Reposicao_Atual * 10000 AS BIGINT), CAST(Reposicao_MedioAtual * 10000 AS BIGINT), "
               "CAST(PrecoVenda * 10000 AS BIGINT), Importacao, Nacional, Decimais, Fracionado, Usuario "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"1", "7891234567895", "DIPIRONA SODICA 500MG COMPRIMIDOS CAIXA COM 20 UNI", "20", "10",
                 "2020-05-05", "CX", "1", "30049099", "51234", "51234", "99900", "S", "S", "2", "N", "IMPLANTACAO"},
                {"2", "INTERNO", "SABONETE LIQUIDO", "21", "11", "2021-01-01", "UN", "1", "34011190", "10000",
                 "10000", "35000", "S", "S", "2", "N", "IMPLANTACAO"},
                // No manufacturer: no brand written.
                {"4", "17891234567892", "FRALDA INFANTIL", "", "10", "", "PCT", "1", "", "0", "0", "0", "S", "S",
                 "2", "N", "IMPLANTACAO"}}},
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"1", "123457"}}}}},
        };
    }
    // Product 2 is such a product: its code of twelve characters gives way to the internal one, so
    // the source's code is not in the target to be matched. The suppliers show the drawn ids
    // plainly: codes 7 to 10 are stored as 1 to 4, and nothing of the old code remains to
    // recognise them by.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product without a barcode has nothing to be found by: it is written again"};
        }
        return {true, "the target draws the ids of suppliers and clients: a second run adds them again"};
    }
    // The first field decides whether the departure applies, so for suppliers and clients the
    // reason has no effect. For the products, ids 10, 11, 20 and 21 come from the source and are
    // already taken on a second run, which therefore stops before any product.
    Conformidade::TPeculiaridade ReimportacaoFalhaAoIniciar(const std::string& importacao) const override {
        return {importacao == "Produtos", "the sub-groups and brands the first run wrote are refused again"};
    }
    // The import's name is not looked at, because among the three expected imports the products'
    // is the one that writes these two tables. Being written outside the products' transaction,
    // their rows do not depend on how that transaction ends.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string&, const std::string& tabela) const override {
        return {tabela == "TESTSUBGRUPO" || tabela == "TESTMARCA",
                "the sub-groups and brands are written before the products' transaction"};
    }
};

// Handed over by address to the suite and by name to the connection test below, so both check the
// same source description.
const TContextoInovaFarma Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(InovaFarma, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

TEST(InovaFarma, ConnectsToTheDialogsServer) { ContextoTSQL::ConfereConexaoDoDialogo(Contexto, "inovafarma"); }

// The driver has its own wording for this case, and the text is passed in whole, accents included:
// rewording the driver's message means changing it here too.
TEST(InovaFarma, AClosedDialogEndsTheStartWithItsMessage) {
    ContextoTSQL::ConfereDialogoFechado("InovaFarma", ClasseDriver<TDriverInovaFarma>(), "A Conexão com o banco de dados Inova Farma não foi configurada corretamente");
}

TEST(InovaFarma, AClosedServerFailsTheFirstImportNamingIt) {
    ContextoTSQL::ConfereServidorFechado("InovaFarma", ClasseDriver<TDriverInovaFarma>());
}

TEST(InovaFarma, BarcodesOfTwelveCharactersOrFewerAreTheInternalCode) {
    // The local name hides the row builder produto for the rest of this test. The id has to be set
    // before CodigoBarras is called, because the internal code is made from it.
    auto produto = TProdutoInovaFarma::Create();
    produto->SetIdProduto(42);
    // For id 42 the code is 110010, then 000042, then a thirteenth digit. The checks fix the
    // length and the first twelve characters; the last digit is taken as the function gives it.
    const std::string interno = TProdutoInovaFarma::CodigoBarrasInterno("42");
    EXPECT_EQ(interno.size(), 13u);
    EXPECT_EQ(interno.substr(0, 12), "110010000042");
    // Twelve against thirteen characters is the boundary. The accented case has twelve characters
    // but takes 24 bytes in UTF-8, so a length counted in bytes would wrongly keep it as a
    // barcode.
    const struct {
        const char* Codigo;
        std::string Resultado;
    } casos[] = {
        {"7891234567895", "7891234567895"}, {"17891234567892", "17891234567892"}, {"123456789012", interno},
        {"", interno},                       {"78912", interno},                    {"ÁÉÍÓÚÁÉÍÓÚÁÉ", interno},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(produto->CodigoBarras(caso.Codigo), caso.Resultado) << caso.Codigo;
    }
}

TEST(InovaFarma, ClientCitiesAndSex) {
    // The lookup reads the target's own table of cities, so a seeded target must be there although
    // nothing is imported.
    TestSupport::TargetDatabase destino(Conformidade::CidadesPadrao());
    TestSupport::StartupServices servicos;
    // A code is trimmed first, so " 5100250 " finds 4002. An empty, unknown or non-numeric code
    // falls back to 3998; 5107925 alone gives 4003, but with other characters behind it, it is no
    // number and falls back too. Suppliers follow another rule: there an unknown number gives no
    // city, and a text that is no number is looked up as 5100250, giving 4002.
    const struct {
        const char* Codigo;
        int Cidade;
    } cidades[] = {{"5103403", 3998}, {"5107925", 4003}, {" 5100250 ", 4002}, {"", 3998},
                   {"1234567", 3998}, {"abc", 3998},     {"5107925'--", 3998}};
    for (const auto& caso : cidades) {
        EXPECT_EQ(TClienteInovaFarma::IdCidadePorIBGE(caso.Codigo), caso.Cidade) << caso.Codigo;
    }
    // Just the exact text "F" gives F; anything else tried here becomes M. The comparison minds
    // case and, unlike the city code, does not trim, so "f" and " F" both become M. A client with
    // no sex recorded is therefore stored as M, as client 4 is above.
    EXPECT_EQ(TClienteInovaFarma::SexoNormalizado("F"), "F");
    for (const char* sexo : {"M", "f", "", "X", " F"}) {
        EXPECT_EQ(TClienteInovaFarma::SexoNormalizado(sexo), "M") << '"' << sexo << '"';
    }
}
