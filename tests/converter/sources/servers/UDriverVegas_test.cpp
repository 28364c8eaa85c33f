// The Vegas driver over the answers SQL Server gives its two queries of the
// one registrations table: clients and suppliers through the conformance
// suite, their cities found by IBGE code, else CEP, else Sorriso, and the
// connection through FreeTDS up to a closed server.
#include "converter/sources/servers/UDriverVegas.h"

#include "converter/sources/servers/UClienteVegas.h"
#include "converter/sources/servers/UFornecedorVegas.h"
#include "domain/masterdata/UCidade.h"
#include "tests/converter/sources/servers/ContextoTSQL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemTSQL::Nulo;

// The statements as the system sends them.
const char* const SQLClientes =
    "SELECT CAST(CodigoCadastro AS INTEGER) AS CODIGO, ISNULL(Cliente, '') AS NOME, ISNULL(Fantasia, '') "
    "AS FANTASIA, ISNULL(CASE WHEN NULLIF(LTRIM(RTRIM(CPFCNPJ)), '') IS NOT NULL THEN CPFCNPJ ELSE CPF "
    "END, '') AS CPFCNPJ, ISNULL(RG, '') AS RG, ISNULL(InscricaoEstadual, '') AS INSCRICAOESTADUAL, "
    "ISNULL(CAST(Obs AS NVARCHAR(4000)), '') AS OBS, DataCadastro, DataNascimento, ISNULL(Contato, '') AS "
    "CONTATO, ISNULL(Fone, '') AS FONE, ISNULL(Fone2, '') AS FONE2, ISNULL(FoneResidencial, '') AS "
    "FONERESIDENCIAL, ISNULL(email, '') AS EMAIL, ISNULL(Endereco, '') AS ENDERECO, ISNULL(Numero, '') AS "
    "NUMERO, ISNULL(Bairro, '') AS BAIRRO, ISNULL(CEP, '') AS CEP, ISNULL(UF, '') AS UF, ISNULL(Cidade, "
    "'') AS CIDADE, ISNULL(CAST(dest_cMun AS INTEGER), 0) AS CODIGOIBGE, ISNULL(TipoDoc, 0) AS TIPODOC, "
    "ISNULL(Pai, '') AS PAI, ISNULL(Mae, '') AS MAE, ISNULL(EstadoCivil, '') AS ESTADOCIVIL, "
    "ISNULL(Excluido, 0) AS EXCLUIDO FROM CadastroClientes WHERE ISNULL(Excluido, 0) = 0 AND "
    "ISNULL(LTRIM(RTRIM(Cliente)), '') <> '' AND (ISNULL(Consumidor, 0) <> 0 OR ISNULL(Parceiro, 0) <> 0) "
    "ORDER BY CodigoCadastro";
// Unlike the client query, the notes come from ObsF, with Obs taken only where ObsF is NULL; an
// ObsF holding an empty string stays empty. The CPFCNPJ column gives way to CPF when it is NULL or
// just blanks. The last condition is the supplier flag alone, so a registration that also has
// Consumidor or Parceiro set is answered by both queries and is imported once as a client and once
// as a supplier.
const char* const SQLFornecedores =
    "SELECT CAST(CodigoCadastro AS INTEGER) AS CODIGO, ISNULL(Cliente, '') AS NOME, ISNULL(Fantasia, '') "
    "AS FANTASIA, ISNULL(CASE WHEN NULLIF(LTRIM(RTRIM(CPFCNPJ)), '') IS NOT NULL THEN CPFCNPJ ELSE CPF "
    "END, '') AS CPFCNPJ, ISNULL(RG, '') AS RG, ISNULL(InscricaoEstadual, '') AS INSCRICAOESTADUAL, "
    "ISNULL(CAST(ObsF AS NVARCHAR(4000)), ISNULL(CAST(Obs AS NVARCHAR(4000)), '')) AS OBS, DataCadastro, "
    "ISNULL(Contato, '') AS CONTATO, ISNULL(Fone, '') AS FONE, ISNULL(Fone2, '') AS FONE2, ISNULL(Fax, "
    "'') AS FAX, ISNULL(email, '') AS EMAIL, ISNULL(HomePage, '') AS HOMEPAGE, ISNULL(Endereco, '') AS "
    "ENDERECO, ISNULL(Numero, '') AS NUMERO, ISNULL(Bairro, '') AS BAIRRO, ISNULL(CEP, '') AS CEP, "
    "ISNULL(UF, '') AS UF, ISNULL(Cidade, '') AS CIDADE, ISNULL(CAST(dest_cMun AS INTEGER), 0) AS "
    "CODIGOIBGE, ISNULL(TipoDoc, 0) AS TIPODOC, ISNULL(Excluido, 0) AS EXCLUIDO, ISNULL(Ativo, '') AS "
    "ATIVO FROM CadastroClientes WHERE ISNULL(Excluido, 0) = 0 AND ISNULL(LTRIM(RTRIM(Cliente)), '') <> "
    "'' AND ISNULL(Fornecedor, 0) <> 0 ORDER BY CodigoCadastro";

// The order is that of the select list of SQLClientes, and the rows in Respostas give their values
// by position, 26 in each. A column added to the statement has to be added here and in each row at
// the same place, or the values after it move to the wrong names. The two dates are the columns
// the statement does not wrap in ISNULL, so they are where a row can hold Nulo.
const std::vector<OrigemTSQL::TColuna> ColunasClientes = {
    {"CODIGO", "int"},          {"NOME", "nvarchar(60)"},           {"FANTASIA", "nvarchar(60)"},
    {"CPFCNPJ", "varchar(18)"}, {"RG", "varchar(20)"},              {"INSCRICAOESTADUAL", "varchar(20)"},
    {"OBS", "nvarchar(4000)"},  {"DataCadastro", "datetime"},       {"DataNascimento", "datetime"},
    {"CONTATO", "varchar(40)"}, {"FONE", "varchar(20)"},            {"FONE2", "varchar(20)"},
    {"FONERESIDENCIAL", "varchar(20)"}, {"EMAIL", "varchar(60)"},   {"ENDERECO", "varchar(60)"},
    {"NUMERO", "varchar(10)"},  {"BAIRRO", "varchar(40)"},          {"CEP", "varchar(10)"},
    {"UF", "char(2)"},          {"CIDADE", "varchar(40)"},          {"CODIGOIBGE", "int"},
    {"TIPODOC", "int"},         {"PAI", "varchar(60)"},             {"MAE", "varchar(60)"},
    {"ESTADOCIVIL", "varchar(20)"}, {"EXCLUIDO", "bit"},
};

// The 24 columns of SQLFornecedores, by position as for the clients. The two lists agree up to
// DataCadastro and part after it: there is no birth date here, so CONTATO is the ninth value and
// not the tenth, and FAX stands where the clients have the home phone. A row copied from one list
// to the other must be realigned.
const std::vector<OrigemTSQL::TColuna> ColunasFornecedores = {
    {"CODIGO", "int"},          {"NOME", "nvarchar(60)"},     {"FANTASIA", "nvarchar(60)"},
    {"CPFCNPJ", "varchar(18)"}, {"RG", "varchar(20)"},        {"INSCRICAOESTADUAL", "varchar(20)"},
    {"OBS", "nvarchar(4000)"},  {"DataCadastro", "datetime"}, {"CONTATO", "varchar(40)"},
    {"FONE", "varchar(20)"},    {"FONE2", "varchar(20)"},     {"FAX", "varchar(20)"},
    {"EMAIL", "varchar(60)"},   {"HOMEPAGE", "varchar(60)"},  {"ENDERECO", "varchar(60)"},
    {"NUMERO", "varchar(10)"},  {"BAIRRO", "varchar(40)"},    {"CEP", "varchar(10)"},
    {"UF", "char(2)"},          {"CIDADE", "varchar(40)"},    {"CODIGOIBGE", "int"},
    {"TIPODOC", "int"},         {"EXCLUIDO", "bit"},          {"ATIVO", "varchar(10)"},
};

// Ties the prepared answers to what the target must hold after them. Respostas plays the source,
// one answer for each statement, and Importacoes lists the rows expected from those answers, so a
// row changed in one has to be followed through in the other: its counts, its refused line and its
// values in the queries.
class TContextoVegas : public ContextoTSQL::TContexto {
public:
    TContextoVegas() : TContexto("VEGAS") {}
    std::string Nome() const override { return "Vegas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverVegas>(); }
    std::vector<OrigemTSQL::TResposta> Respostas() const override {
        return {
            {SQLClientes,
             ColunasClientes,
             {// A formatted CPF: a natural person in the city of its IBGE
              // code; its home phone, "S/N" for no number, today for no
              // registration date.
              {"1", "  José da Conceição ", "Zé", "529.982.247-25", "12.345.678-9", "", "Cliente desde 2001", Nulo,
               "1980-02-29 00:00:00", " Maria ", "(65) 99999-0001", "(65) 98888-7777", "(65) 3322-1100",
               " Jose@Mail.COM ", "Rua São Benedito", "", "Centro Norte", "78005-000", "MT", "Cuiabá", "5103403", "0",
               "João Pai", "Maria Mãe", "casado", "0"},
              // TIPODOC 2 with 11 digits is a company; ISENTO makes a
              // contributor; no IBGE code, the CEP's city; no home phone,
              // the phone.
              {"2", "Mercado Ação", "", "11144477735", "", "ISENTO", "", "2020-01-31 23:59:59", Nulo, "", "6635310000",
               "", "", "", "Av. Brasil", " 100 ", "", "78550-000", "MT", "Sinop", "0", "2", "", "", "", "0"},
              // TIPODOC 1 with a CNPJ is a person; an unknown code but a
              // known CEP; no birth date.
              {"3", "Ana Souza", "", "11.222.333/0001-81", "", "", "", "2021-06-15 08:30:00", Nulo, "", "", "", "", "",
               "", "", "", "78.580-000", "MT", "", "9999999", "1", "", "", "", "0"},
              // No code and no CEP: Sorriso.
              {"4", "Pedro Alves", "", "", "", "", "", "2022-03-01 00:00:00", Nulo, "", "", "", "", "", "", "", "", "",
               "", "", "0", "0", "", "", "", "0"},
              // A company's state registration the ERP refuses.
              {"5", "Loja Errada", "", "11222333000181", "", "12345", "", "2022-03-01 00:00:00", Nulo, "", "", "",
               "", "", "", "", "", "", "", "", "5103403", "2", "", "", "", "0"}}},
            {SQLFornecedores,
             ColunasFornecedores,
             {// Inactive in any case with blanks around; the supplier's own
              // notes in two lines; its code's city.
              {"10", "Distribuidora Ação Ltda", "Ação", "11.222.333/0001-81", "", " 13.555.666-7 ",
               "Entrega às terças\r\nLigar antes", "2019-03-04 10:00:00", "Carlos", "(66) 3531-0000",
               "(66) 99911-2233", "(66) 3531-0001", " Vendas@Acao.COM.br ", " www.acao.com.br ", "Rua das Flores",
               "10", "Centro", "78550-000", "MT", "Sinop", "5107909", "2", "0", " inativo "},
              // A person; no date, today; no code or CEP: Sorriso.
              {"11", "Maria Fornecedora", "", "111.444.777-35", "", "", "", Nulo, "", "", "", "", "", "", "", "  ", "",
               "", "", "", "0", "0", "0", ""},
              // Active; an unknown code and no CEP: Sorriso.
              {"12", "Atacado Norte", "Norte", "11222333000181", "", "", "", "2023-12-31 23:59:59", "", "", "", "", "",
               "", "", "", "", "", "", "", "1234567", "2", "0", "ATIVO"}}},
        };
    }
    // For the clients, five rows are read and four written, because number 5 is refused for its
    // state registration. Three of the four get a row in TGERPESSOAFISICA: 1, 3 and 4 are persons,
    // while 2 is a company by its TIPODOC although its document has 11 digits. The three suppliers
    // are all written, and to one table only.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The phones do not map alike. Client 1 has FONE as the contact's phone, FONERESIDENCIAL
        // as Fone and FONE2 as Celular; client 2, without a home phone, has FONE in both places.
        // Supplier 10 has FONE2 as the contact's phone and FONE as Fone. The registrations differ
        // too: a client's "12.345.678-9" is stored as "123456789", while a supplier's "
        // 13.555.666-7 " loses only its blanks. A supplier's notes end with one more line break
        // than the source's.
        return {
            // indIEDest as stored: "1" contributor, "9" non-contributor.
            {"Clientes", 5, 4, {"Cliente: 5 Mensagem:"},
             {{"TGERPESSOA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}, {"TGERPESSOAFISICA", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, Obs, Ativo, Contato, ContatoFone, "
               "Endereco, Numero, COALESCE(Complemento, ''), Bairro, IdCidade, CEP, Fone, Celular, Email, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "JOSE DA CONCEICAO", "ZE", "F", "52998224725", "123456789", "9", "Cliente desde 2001", "S",
                 "MARIA", "65999990001", "RUA SAO BENEDITO", "S/N", "", "CENTRO NORTE", "3998", "78005000",
                 "6533221100", "65988887777", "jose@mail.com", "HOJE"},
                 {"2", "MERCADO ACAO", "", "J", "11144477735", "ISENTO", "1", "", "S", "", "6635310000", "AV. BRASIL",
                 "100", "", "", "4001", "78550000", "6635310000", "", "", "2020-01-31 23:59:59.0000"},
                 {"3", "ANA SOUZA", "", "F", "11222333000181", "", "9", "", "S", "", "", "", "S/N", "", "", "4002",
                 "78580000", "", "", "", "2021-06-15 08:30:00.0000"},
                 // No CEP of its own: its city's, as the ERP lays it out.
                {"4", "PEDRO ALVES", "", "F", "", "", "9", "", "S", "", "", "", "S/N", "", "", "4003", "78.890-000", "", "", "",
                 "2022-03-01 00:00:00.0000"}}},
              {"SELECT IdPessoa, COALESCE(CAST(Nascimento AS VARCHAR(10)), ''), EstadoCivil, COALESCE(RegimeCivil, ''), "
               "FiliacaoPai, FiliacaoMae FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "1980-02-29", "CASADO", "", "João Pai", "Maria Mãe"},
                {"3", "", "", "", "", ""},
                {"4", "", "", "", "", ""}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Contato, ContatoFone, "
               "COALESCE(CAST(Obs AS VARCHAR(200)), ''), Usuario, Status, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END, IdCidade, Endereco, Numero, Bairro, CEP, COALESCE(Complemento, ''), Fone, Fax, Email, "
               "HomePage FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"10", "DISTRIBUIDORA ACAO LTDA", "ACAO", "J", "11222333000181", "13.555.666-7", "CARLOS",
                 "66999112233", "Entrega às terças\r\nLigar antes\r\n", "IMPLANTACAO", "I", "2019-03-04 10:00:00.0000",
                 "4001", "RUA DAS FLORES", "10", "CENTRO", "78550000", "", "6635310000", "6635310001",
                 "vendas@acao.com.br", "www.acao.com.br"},
                // No CEP of its own: its city's.
                {"11", "MARIA FORNECEDORA", "", "F", "11144477735", "", "", "", "", "IMPLANTACAO", "A", "HOJE", "4003",
                 "", "S/N", "", "78890000", "", "", "", "", ""},
                {"12", "ATACADO NORTE", "NORTE", "J", "11222333000181", "", "", "", "", "IMPLANTACAO", "A",
                 "2023-12-31 23:59:59.0000", "4003", "", "S/N", "", "78890000", "", "", "", "", ""}}}}},
        };
    }
    // Both imports write again on a second run, but for different reasons, which is why each has
    // its own text. Suppliers end with the same rows as before, while clients end with more of
    // them. The clients need no test of their name, being the only other import listed above.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        return {true, "a client keeps its source code only while it is free: a second run adds it again"};
    }
};

// At namespace scope because the suite below keeps its address and uses it when the tests run,
// long after this line. The column lists stand above it in the same file, so they are built before
// it.
const TContextoVegas Contexto;

}  // namespace

// Runs the shared conformance tests with this context as their one parameter; NomeDoContexto turns
// the context into the last part of each test's name.
INSTANTIATE_TEST_SUITE_P(Vegas, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

// The context goes along here, since this check uses the prepared source. The two tests after it
// pass just the name and the driver's class, so the prepared answers play no part in them.
TEST(Vegas, ConnectsToTheDialogsServer) { ContextoTSQL::ConfereConexaoDoDialogo(Contexto, "Vegas"); }

TEST(Vegas, AClosedDialogEndsTheStartWithItsMessage) {
    ContextoTSQL::ConfereDialogoFechado("Vegas", ClasseDriver<TDriverVegas>(), "A conexao com o banco de dados Vegas nao foi configurada corretamente");
}

TEST(Vegas, AClosedServerFailsTheFirstImportNamingIt) {
    ContextoTSQL::ConfereServidorFechado("Vegas", ClasseDriver<TDriverVegas>());
}

// The city rule, on the template's Cuiabá and the fallback cities.
TEST(Vegas, RegistrationsFindTheirCityByCodeThenCepThenSorriso) {
    // The city lookups read the target database, so it is created with the suite's cities, and
    // before the services, even though nothing is imported here.
    TestSupport::TargetDatabase destino(Conformidade::CidadesPadrao());
    TestSupport::StartupServices servicos;
    const struct {
        // The pair {5103403, "78550-000"} gives 3998 and not 4001: a known code wins over a CEP of
        // another city. With 9999999, a code no city has, the CEP decides and gives 4002. The CEP
        // counts by its digits, as "78550-000", "78.580-000" and "78550000" show. When neither
        // finds a city, as with -1 and "01310-100" or with "abc", the answer is 4003, Sorriso.
        int Codigo;
        const char* CEP;
        int Cidade;
    } casos[] = {
        {5103403, "", 3998},          {5103403, "78550-000", 3998}, {9999999, "78.580-000", 4002},
        {9999999, "", 4003},          {0, "78550000", 4001},        {0, "", 4003},
        {-1, "01310-100", 4003},      {0, "abc", 4003},
    };
    for (const auto& caso : casos) {
        // The two checks below carry no text of their own, so this trace is what names the failing
        // pair.
        SCOPED_TRACE(std::to_string(caso.Codigo) + " " + caso.CEP);
        // The result is used without a test for null: the fallback city must be in the target, or
        // the test stops here instead of failing with a message. Clients and suppliers have a
        // function each, and both must give the same city.
        EXPECT_EQ(CidadeDoCliente(caso.Codigo, caso.CEP)->IdCidade, caso.Cidade);
        EXPECT_EQ(CidadeDoFornecedor(caso.Codigo, caso.CEP)->IdCidade, caso.Cidade);
    }
}

// Both rules are static functions over plain values, so no database or driver is started.
TEST(Vegas, PersonKindAndSupplierStatus) {
    // Kinds 1 and 2 settle the matter whatever the document: 1 with a CNPJ is a person and 2 with
    // a CPF is a company. With another kind the document decides: 11 digits or none make a person,
    // while 14 digits, or the 12 of the last case, make a company.
    const struct {
        int TipoDoc;
        const char* Documento;
        bool Fisica;
    } pessoas[] = {
        {0, "52998224725", true}, {0, "11222333000181", false}, {1, "11222333000181", true},
        {2, "52998224725", false}, {0, "", true},               {3, "123456789012", false},
    };
    for (const auto& caso : pessoas) {
        EXPECT_EQ(TClienteVegas::EhPessoaFisica(caso.TipoDoc, caso.Documento), caso.Fisica)
            << caso.TipoDoc << " " << caso.Documento;
    }
    // The word is compared whole, without regard to case or to blanks around it: " inativo " is
    // inactive, but "INATIVOS" is active, and so is an empty status. A deleted registration is
    // inactive whatever its word. SQLFornecedores already leaves the deleted ones out, so this
    // call is where that case is tried.
    const struct {
        bool Excluido;
        const char* Ativo;
        bool Resultado;
    } status[] = {
        {false, "", true},        {false, "ATIVO", true}, {false, " inativo ", false},
        {false, "Inativo", false}, {true, "", false},     {false, "INATIVOS", true},
    };
    for (const auto& caso : status) {
        // The quotes around the status make its leading and trailing blanks visible in a failure.
        EXPECT_EQ(TFornecedorVegas::EstaAtivo(caso.Excluido, caso.Ativo), caso.Resultado)
            << caso.Excluido << " '" << caso.Ativo << "'";
    }
}
