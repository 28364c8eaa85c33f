// The Maestro system migrated end to end without a window, from its tables
// staged as libmdb stages an Access file's: a table name with an accent
// written without brackets, SELECT * over a join whose tables share a
// column (Jet names both by their tables), column names with accents. The
// driver passes the conformance suite; the receivables total their values
// to the cent; the file's password is a setting with the system's default,
// and a real file is staged with it and never written.
#include "converter/sources/servers/UDriverMaestro.h"

#include "converter/sources/servers/UClienteMaestro.h"
#include "platform/SourceStaging.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/FixturaAccess.h"
#include "tests/converter/sources/servers/TesteDriverAccess.h"
#include "tests/support/AmostrasAccess.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TT = TStagingType;
using FixturaAccess::Data;

namespace {

// Builds a small source database in memory, stages it on disk and checks what the migration leaves
// in the target. banco() supplies the source rows and semente() the target's starting rows; the
// conformance context hands both to the shared suite with the expected results, and the fixture
// further down reuses them for the tests written here. The client codes tie the tables together:
// 501, 502 and 503 are clients, while 777 appears only among the receivables. A changed source row
// therefore needs its expected rows, the table counts and sometimes totalAberto() changed with it.
const Variant Nulo = Variant::Null();

// Receivables: client code and value, as the rows below give them.
struct TReceber {
    int CodCli;
    double Entrada;
};
// 20.00006 has more than the four decimals the target is compared in. It has to arrive as 20.0001,
// which tells rounding from truncation, since truncation would give 20.0000. banco() and
// totalAberto() both read this array, so the source and the expected total move together.
const TReceber Receber[] = {{501, 150.75}, {501, 20.00006}, {502, 99.9}, {777, 10}};

// Builds a new value on each call, so a test can stage it without touching another's. The values
// of a row follow the order of the column list above them.
FixturaAccess::TArquivo banco() {
    FixturaAccess::TArquivo arquivo;
    arquivo.Senha = TDriverMaestro::SenhaPadrao;
    // 501 carries both a CPF and a CNPJ, and its kind selects the CPF, with the RG as
    // registration; 502 has no kind and gets the CNPJ with INSCEST. Outer blanks and accents go: "
    // João da Silva " is expected as JOAO DA SILVA.
    arquivo.Tabelas.push_back(
        {"clientes",
         {{"CODIGO", TT::Integer}, {"TipoPessoa", TT::Text, 20}, {"CPF", TT::Text, 14}, {"CNPJ", TT::Text, 18},
          {"RG", TT::Text, 20}, {"INSCEST", TT::Text, 20}, {"NOME", TT::Text, 60}, {"RazaoSocial", TT::Text, 60},
          {"DataCadastro", TT::DateTime}, {"TELEFONE", TT::Text, 20}, {"email", TT::Text, 60},
          {"CELULAR", TT::Text, 20}, {"DataNasc", TT::DateTime}, {"EstadoCivil", TT::Text, 20},
          {"OBS", TT::Text, 40}},
         {
             {501, "Pessoa Física", "529.982.247-25", "11.222.333/0001-81", "MG-12.345", Nulo, " João da Silva ",
              "Joãozinho", Data(2020, 3, 4), "(66) 3531-0001", "joao@exemplo.com", "(66) 99999-0001",
              Data(1980, 5, 6), "casado", "do cliente"},
             // Any other kind, even empty: the CNPJ; a legal person.
             {502, Nulo, "111.444.777-35", "04.252.011/0001-10", "99", "00130000019", "Mercado Ação Ltda",
              "Mercado Ação", Data(2021, 1, 2), Nulo, Nulo, Nulo, Nulo, Nulo, Nulo},
             // No address row; no marital status.
             {503, "Pessoa Física", "390.533.447-05", Nulo, Nulo, Nulo, "Ana Sem Endereço", Nulo, Data(2022, 2, 3),
              Nulo, Nulo, Nulo, Data(1990, 1, 1), Nulo, Nulo},
         }});
    // With no row for 503, that client survives only if the join keeps clients without an address.
    // OBS is also a column of clientes, which makes it the shared one in the join. The missing
    // NUMERO of 502 is expected as S/N.
    arquivo.Tabelas.push_back(
        {"endereços",
         {{"codcli", TT::Integer}, {"RUA", TT::Text, 60}, {"BAIRRO", TT::Text, 30}, {"CEP", TT::Text, 10},
          {"CIDADE", TT::Text, 30}, {"ESTADO", TT::Text, 2}, {"NUMERO", TT::Text, 10}, {"OBS", TT::Text, 40}},
         {
             {501, " Rua das Acácias ", "São José", "78.550-000", "SINOP", "MT", "12A", "do endereço"},
             // A city the target lacks: 4077.
             {502, "Av. Brasil", "Centro", "78000-000", "Nenhuma", "MT", Nulo, Nulo},
         }});
    // FromScaled counts ten-thousandths: 459000 is 45.90, and the expected rows read PrecoVenda *
    // 10000 back as 459000. PÇCOMPRA is a float, so its 30.5 is expected as 305000. The first
    // description is longer than 50 characters and is expected cut to 50, ending in UM QUILO.
    arquivo.Tabelas.push_back(
        {"Produtos",
         {{"REFERENCIA", TT::Text, 20}, {"CODIGO", TT::Integer}, {"DESCRIÇAO", TT::Text, 80}, {"NCM", TT::Text, 10},
          {"UNIDADE", TT::Text, 4}, {"PÇVENDA", TT::Currency}, {"PÇCOMPRA", TT::Float}, {"CODFABRI", TT::Text, 20},
          {"BALANCA", TT::Text, 3}},
         {
             {"R-1", 1, "Queijo minas frescal peça aproximadamente um quilo e meio", "0406.10.10", "KG",
              Variant(Currency::FromScaled(459000)), 30.5, "2000000000015", "SIM"},
             {"R-2", 2, "Refrigerante", "22021000", "UN", Variant(Currency::FromScaled(79900)), 4.25, "7894900011517",
              "NAO"},
             {Nulo, 3, "Pão francês", Nulo, "UN", Variant(Currency::FromScaled(1500)), Nulo, Nulo, Nulo},
         }});
    FixturaAccess::TTabela receber{"ContasAReceber",
                                   {{"CODIGO", TT::Integer}, {"DOC", TT::Integer}, {"Historico", TT::Text, 60},
                                    {"DATA", TT::DateTime}, {"ENTRADA", TT::Float}, {"CODCLI", TT::Integer},
                                    {"CLIENTE", TT::Text, 60}, {"VENCIMENTO", TT::DateTime}},
                                   {}};
    // codigo is the row's key, the number in its text and the day of both dates: row 3 is Venda 3,
    // dated 3 January and due 3 February 2024. The last use limits Receber to 29 rows, the days of
    // that February. DOC stays 1, while the expected documents are numbered 1, 2 and 3, as CODIGO
    // is.
    int codigo = 1;
    for (const TReceber& r : Receber) {
        receber.Linhas.push_back({codigo, 1, "Venda " + std::to_string(codigo), Data(2024, 1, codigo), r.Entrada,
                                  r.CodCli, "Cliente " + std::to_string(r.CodCli), Data(2024, 2, codigo)});
        ++codigo;
    }
    arquivo.Tabelas.push_back(std::move(receber));
    return arquivo;
}

// The clients of codes 501 and 502 are imported; 777 is not.
double totalAberto() {
    double total = 0;
    for (const TReceber& r : Receber) {
        // 503 is a client too but has no receivable, so it is not listed; giving it one in Receber
        // means adding its code here.
        if (r.CodCli == 501 || r.CodCli == 502) {
            // Each value is rounded before it is added, because the target stores them one by one:
            // 20.00006 * 10000 is 200000.6, which rounds to 200001 and gives 20.0001.
            total += std::round(r.Entrada * 10000) / 10000;
        }
    }
    return total;
}

// City 4077 is expected for a client whose city finds no match: 502, whose city name is unknown,
// and 503, which has no address. Sub-group 6 is expected for the product with BALANCA at SIM,
// sub-group 1 for the others. The expected rows name these ids, so they cannot be renumbered here
// alone.
std::string semente() {
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral() +
           "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
           "VALUES (4077, 'JUINA', 'M', '78320000', 5104104, '66', 0, 'MT', 1058);\n"
           "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (6, 1, 'BALANCA');\n";
}

// Tells the shared suite how to make this driver's source, what to expect of each import and where
// the driver departs from the common rules, each departure with its reason in words. It has no
// fields, so one constant object serves all the cases.
class TContextoMaestro : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Maestro"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverMaestro>(); }
    std::string SementeDestino() const override { return semente(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        FixturaAccess::Cria(pasta + "/MServer.mdb", banco());
        // The answer is the path just staged, so the driver's question for a file is met without a
        // dialog.
        respostas.Arquivo = pasta + "/MServer.mdb";
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document takes a new id, so it is written again"};
        }
        if (importacao == "Produtos") {
            return {true, "a product without a barcode takes a new id, so it is written again"};
        }
        // Takes any import not named above, which here is Contas a Receber alone. A new import
        // would be given the receivables' reason unless it gets a branch of its own.
        return {true, "receivables are written again as new documents"};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // The import's name is ignored and the table alone decides. The comparison is exact, so the
    // names stay in capitals, as in the table counts below.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows; their details are written over again"};
        }
        return {};
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Each entry gives the source rows, the rows accepted, the refusals, the rows per target
        // table and queries with their results as text. Of 4 receivables, one refusal leaves 3.
        // The products query replaces a barcode generated from the id by INTERNO, since that id is
        // not fixed: id 7 gives 110010000007 plus a last digit, which the query takes from the
        // barcode itself and so does not verify.
        return {
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TGERPESSOAFISICA", 2}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT Matricula, Pessoa, Nome, COALESCE(Fantasia, ''), CPFCNPJ, COALESCE(RGIE, ''), "
               "COALESCE(ContatoFone, ''), CAST(DataCadastro AS DATE) FROM TGerPessoa ORDER BY Matricula",
               {{"501", "F", "JOAO DA SILVA", "JOAOZINHO", "52998224725", "MG-12.345", "6635310001", "04/03/2020"},
                {"502", "J", "MERCADO ACAO LTDA", "MERCADO ACAO", "04252011000110", "00130000019", "", "02/01/2021"},
                {"503", "F", "ANA SEM ENDERECO", "", "39053344705", "", "", "03/02/2022"}}},
              {"SELECT P.Matricula, CAST(F.Nascimento AS DATE), F.EstadoCivil FROM TGerPessoaFisica F JOIN "
               "TGerPessoa P ON P.IdPessoa = F.IdPessoa ORDER BY P.Matricula",
               {{"501", "06/05/1980", "casado"}, {"503", "01/01/1990", "OUTROS"}}},
              {"SELECT P.Matricula, E.Endereco, E.Numero, COALESCE(E.Complemento, ''), E.Bairro, E.CEP, "
               "COALESCE(E.IdCidade, 0) FROM TRecClienteEndereco E JOIN TGerPessoa P ON P.IdPessoa = E.IdCliente "
               "ORDER BY P.Matricula",
               {{"501", "RUA DAS ACACIAS", "12A", "", "SAO JOSE", "78.550-000", "4001"},
                {"502", "AV. BRASIL", "S/N", "", "CENTRO", "78.000-000", "4077"},
                {"503", "", "S/N", "", "", "", "4077"}}}}},
            {"Produtos", 3, 3, {},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3}},
             {{"SELECT Matricula, Descricao, CodReferencia, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') "
               "|| RIGHT(CodBarras, 1) THEN 'INTERNO' ELSE CodBarras END, COALESCE(CodNCM, ''), UnidadeMedida, "
               "Embalagem, CAST(PrecoVenda * 10000 AS INTEGER), CAST(Nota_Atual * 10000 AS INTEGER), IdSubGrupo, "
               "Fracionado FROM TEstProduto ORDER BY Matricula",
               {{"1", "QUEIJO MINAS FRESCAL PECA APROXIMADAMENTE UM QUILO", "R-1", "2000000000015", "04061010", "KG",
                 "KG", "459000", "305000", "6", "S"},
                {"2", "REFRIGERANTE", "R-2", "7894900011517", "22021000", "UN", "UN", "79900", "42500", "1", "N"},
                {"3", "PAO FRANCES", "", "INTERNO", "", "UN", "UN", "1500", "0", "1", "N"}}},
              {"SELECT CAST(SUM(Qtde) AS INTEGER) FROM TEstProdutoMovimento", {{"3"}}}}},
            // The client code 777 is no client's Matricula: refused. The
            // target numbers a document's instalments from 1.
            {"Contas a Receber", 4, 3, {"Cliente: 0 Mensagem: Cliente 0 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT P2.Matricula, D.Documento, D.Complemento, CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), D.Origem, D.QtdeParcela, P.Parcela, CAST(P.Vencimento AS DATE), "
               "CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)) FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.IdDocumento = D.IdDocumento JOIN TGerPessoa P2 ON P2.IdPessoa = D.IdCliente "
               "ORDER BY D.Documento",
               {{"501", "1", "Venda 1", "01/01/2024", "150.7500", "IMP", "1", "1", "01/02/2024", "150.7500",
                 "150.7500"},
                {"501", "2", "Venda 2", "02/01/2024", "20.0001", "IMP", "1", "1", "02/02/2024", "20.0001", "20.0001"},
                {"502", "3", "Venda 3", "03/01/2024", "99.9000", "IMP", "1", "1", "03/02/2024", "99.9000",
                 "99.9000"}}}}},
        };
    }
};

// The suite below receives this object's address and not a copy, so it has to outlive the tests,
// as an object at namespace scope does. The unnamed namespace keeps it apart from the Contexto of
// other drivers' tests.
const TContextoMaestro Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Maestro, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Starts from the same target rows as the conformance context, so both see the same cities and
// sub-groups. Each test stages its own file before calling Inicia.
class DriverMaestroTest : public FixturaAccess::TTesteDriver {
protected:
    DriverMaestroTest() : TTesteDriver("Maestro", ClasseDriver<TDriverMaestro>(), semente()) {}
};

}  // namespace

TEST_F(DriverMaestroTest, TheFileIsAskedForAndItsImportsOfferedInOrder) {
    FixturaAccess::Cria(Dir.File("MServer.mdb"), banco());
    Inicia(Dir.File("MServer.mdb"));
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, ".mdb");
    const std::vector<std::string> nomes = {"Clientes", "Produtos", "Contas a Receber"};
    // A wrong count ends the test here, before the loop indexes the driver's list by the expected
    // size.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), nomes.size());
    for (size_t i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, nomes[i]);
    }
    // The cast is not checked at run time; it holds because the fixture is constructed with this
    // driver's class.
    auto& driver = static_cast<TDriverMaestro&>(*DriverAtual);
    EXPECT_EQ(driver.Arquivo, Dir.File("MServer.mdb"));
    // The folder check looks for MServer.mdb in the folder Arquivo names.
    driver.Arquivo = Dir.Path().string();
    EXPECT_TRUE(driver.ValidaPasta());
    // Nothing called outra is staged. Arquivo keeps this value for the rest of the test and the
    // import below still has to open, so opening must not depend on the field any more.
    driver.Arquivo = Dir.File("outra");
    EXPECT_FALSE(driver.ValidaPasta());

    // SELECT * over the join: the column both tables have is named by each
    // table, as Jet names it; the others keep their own names.
    TMemDataSet& clientes = Implementacao("Clientes").Abre();
    EXPECT_NE(clientes.FindField("CLI.OBS"), nullptr);
    EXPECT_NE(clientes.FindField("EDR.OBS"), nullptr);
    EXPECT_EQ(clientes.FindField("OBS"), nullptr);
    ASSERT_NE(clientes.FindField("RUA"), nullptr);
    // The first row has to be client 501, the only one with text in both OBS columns.
    clientes.First();
    EXPECT_EQ(clientes.FieldByName("CLI.OBS").AsString(), "do cliente");
    EXPECT_EQ(clientes.FieldByName("EDR.OBS").AsString(), "do endereço");
    // clientes is a reference obtained from the import, so the import is closed only after the
    // last read.
    Implementacao("Clientes").Fecha();
}

TEST_F(DriverMaestroTest, TheReceivablesTotalTheirValuesToTheCent) {
    FixturaAccess::Cria(Dir.File("MServer.mdb"), banco());
    Inicia(Dir.File("MServer.mdb"));
    // Clients go first: a receivable whose client is not yet in the target is refused, as that of
    // 777 is.
    Importa("Clientes");
    Importa("Contas a Receber");
    // Checks the helper before it is used as the measure: the sum is 270.7701, and the margin is
    // too narrow for the unrounded 270.77006.
    EXPECT_NEAR(totalAberto(), 150.75 + 20.0001 + 99.9, 0.00001);
    // The margin is half of the fourth decimal's unit: it absorbs floating-point noise but not a
    // lost ten-thousandth. No receivable carries a payment, so the pending total and the
    // documents' total agree.
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TRecParcela"), totalAberto(), 0.00005);
    EXPECT_NEAR(Soma("SELECT SUM(Valor) FROM TRecDocumento"), totalAberto(), 0.00005);
}

TEST(ClienteMaestro, TheDocumentAndTheMaritalStatusFollowTheKind) {
    // Only the exact text "Pessoa Física" selects the CPF; another kind, an empty one or the same
    // words in lower case give the CNPJ. Both documents are passed every time, so the result shows
    // a choice.
    const struct {
        const char* Tipo;
        const char* Documento;
        bool Fisica;
    } casos[] = {
        {"Pessoa Física", "52998224725", true},
        {"Pessoa Jurídica", "04252011000110", false},
        {"", "04252011000110", false},
        {"pessoa física", "04252011000110", false},
    };
    for (const auto& caso : casos) {
        std::string documento = TClienteMaestro::Documento(caso.Tipo, "529.982.247-25", "04.252.011/0001-10");
        EXPECT_EQ(documento, caso.Documento) << caso.Tipo;
        // The kind of person is asked of the chosen document and not of Tipo: the 11 digits of a
        // CPF mean a natural person, the 14 of a CNPJ do not.
        EXPECT_EQ(TClienteMaestro::EhPessoaFisica(documento), caso.Fisica) << caso.Tipo;
    }
    // An empty status becomes OUTROS; a given one keeps its text and its capitals.
    EXPECT_EQ(TClienteMaestro::EstadoCivil("").EstadoCivil, "OUTROS");
    EXPECT_EQ(TClienteMaestro::EstadoCivil("Casado").EstadoCivil, "Casado");
}

// The password is a setting whose default is the system's: a real file that
// carries it opens without any setting; another password in the setting
// refuses it with one message that does not show either.
TEST_F(DriverMaestroTest, ARealFileOpensWithThePasswordSettingAndIsNeverWritten) {
    std::string amostra = AmostrasAccess::Amostra("DateTestDatabase.mdb");
    if (amostra.empty()) {
        GTEST_SKIP() << "the shared Access samples are absent here";
    }
    std::string arquivo = Dir.File("maestro.mdb");
    // The password is written into a copy in the test's own folder, because the sample is shared.
    AmostrasAccess::Copia(amostra, arquivo);
    AmostrasAccess::GravaSenha(arquivo, u"TUCANOVIX");
    // Taken after the password is written and before the driver starts; an earlier snapshot would
    // differ by the test's own change.
    const std::vector<char> antes = AmostrasAccess::Bytes(arquivo);
    Inicia(arquivo);
    // The opening is expected to fail even with the right password. A message that names Produtos
    // shows that it got past the password and failed on the table.
    std::string falha = FixturaAccess::FalhaAoAbrir(Implementacao("Produtos"));
    EXPECT_NE(falha.find("Produtos"), std::string::npos) << falha;
    EXPECT_EQ(falha.find("TUCANOVIX"), std::string::npos) << falha;
    {
        // The setting belongs to this object's lifetime, so the second start and opening stay
        // inside the block.
        FixturaAccess::TConfiguracaoComChave configuracao(Dir.Path().string(), TDriverMaestro::ChaveSenha, "outra");
        Inicia(arquivo);
        falha = FixturaAccess::FalhaAoAbrir(Implementacao("Produtos"));
        EXPECT_EQ(falha, "Arquivo \"" + arquivo + "\": a senha do banco de dados não confere");
    }
    // Compared after both openings, so it covers the accepted password and the refused one.
    EXPECT_EQ(AmostrasAccess::Bytes(arquivo), antes);
}
