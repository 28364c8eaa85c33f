// The Sete/Data7 driver for a Sybase installation: it writes into the
// chosen folder the export script and the schema.ini of its files, makes
// the text data source "Data7" over the folder, and imports suppliers,
// products (groups first, as sub-groups), clients and open titles from the
// files the script writes, as the shop's export leaves them (ANSI, ";"
// between fields, texts in double quotes, no header). The driver passes the
// conformance suite over such an export.
#include "converter/sources/servers/UDriverSeteSistemasSybase.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UParametrosVdr.h"
#include "platform/OdbcIni.h"
#include "platform/SysUtils.h"
#include "platform/Win1252.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/converter/sources/servers/TesteDriverServidor.h"
#include "tests/converter/sources/servers/TotaisEmAberto.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The export's files, one record a line, as the script writes them.
const std::vector<std::pair<const char*, std::vector<std::string>>>& Exportacao() {
    // The text files carry no header, so a field is known only by its place and an empty one still
    // needs its delimiter: supplier 12 has 16 of them for the 17 columns. The order has to match
    // the select lists in ScriptDoSistema, the last two product fields being the physical and then
    // the accounting stock. The static local is built on the first call and the reference stays
    // valid for the rest of the run.
    static const std::vector<std::pair<const char*, std::vector<std::string>>> arquivos = {
        {"Fornecedor.csv",
         {R"(10;"Distribuidora Ávila";"Ávila Comércio Ltda";"J";"11.222.333/0001-81";"13.123.456-7";"João Pé";)"
          R"("(66) 99999-0001";"1";"Compras@Ávila.com.br";"Rua 7 de Setembro 1200";"Jardim Itália";"78.550-000";)"
          R"("Sala 2";"(66) 3531-0001";"(66) 3531-0002";5107909)",
          // A city the target lacks is not made: city 0.
          R"(11;"Frigorífico Cláudia";"Frigorífico Cláudia S/A";"J";"44.555.666/0001-99";;"";;"3";;)"
          R"("Rodovia MT-423";"Zona Rural";"78540000";;;;5103056)",
          R"(12;;"Fornecedor Sem Cidade";"j";;;;;;;;;;;;;)"}},
        {"GrupoProduto.csv", {R"(5;"Bebidas")", R"(6;"Açougue")"}},
        {"Produto.csv",
         {R"(100;"Cerveja Pilsen Lata 350ml";"Cerveja";"UN";"2000-01-10";"10";"2.50";1;1;"1";"REF-100";"";)"
          R"("FAB-1";"F-100";;"4.99995";"30.00";"2.00";"2.12";"2.00";"1.50";"4.50";"S";"S";"Gelar antes de servir";)"
          R"("A1";"N";"22030000";"7891234567895";5;7.0000;5.0000)",
          R"(101;"Picanha Bovina kg";;"KG";;;;;;;;;;;;"79.90";;;;;;;"N";"S";;;"S";;;6;0.0000;-2.0000)"}},
        {"Cliente.csv",
         {R"(200;"Maria Ávila";"Mariazinha";"F";"Mariazinha";"Rua São Bento 45 fundos";"Centro";"78550-100";"45";)"
          R"("   ";"(66) 3531-1111";"123.456.789-09";"Pedro";"ISENTO";"Maria@Exemplo.com.BR";"Boa pagadora";)"
          R"("29/02/1980";" Antônio Ávila ";" Joana Ávila ";"(66) 98888-1111";"S";"12.345.678";"SSP";"MT";"5107909")",
          // City code 0: the city of IBGE 5100250.
          R"(201;"Mercado Boa Vista Ltda";"Mercadão";"J";"Mercadão";"Avenida Brasil";"Vila Nova";;;"Loja 1";;)"
          R"("11.222.333/0001-81";;"123";;;;"Pai";"Mãe";;"S";;;;"0")"}},
        {"ContaReceber.csv",
         {R"(1;5001;200;"1";2;"29/02/2024";"31/03/2024";;"150.12";"0.00";"150.12";"300.00";"Venda a prazo")",
          R"(2;5002;200;"2A";;"29/02/2024";"30/04/2024";"01/04/2024";"149.88";"50.00";"99.88";"300.00";"")",
          R"(3;5003;201;"1";1;"31/12/1999";"31/12/2099";;"0.01";"0.00";"0.01";"0.01";)"}},
        {"ContaPagar.csv",
         {R"(1;1;"CH";10;"05/01/2024";"05/02/2024";"100.00";"70.00";"30.00";"Cheque pré-datado";"A";1;"CH-1";)"
          R"("2.00";;1;1)",
          R"(2;1;"BL";11;"06/01/2024";"06/02/2024";"200.12345";"200.12";"0.00";;"A";1;"BL-2";"0.00";;1;1)"}},
    };
    return arquivos;
}

// The export in the folder's subfolder "data7", ANSI with CR LF; answers
// the subfolder.
std::string GravaExportacao(const std::string& pasta) {
    std::string destino = pasta + "/data7";
    // A folder that already exists is no error here, so the export can be written again over an
    // earlier one in the same place.
    std::filesystem::create_directories(destino);
    for (const auto& [arquivo, linhas] : Exportacao()) {
        std::string texto;
        for (const std::string& linha : linhas) {
            texto += linha + "\r\n";
        }
        // The literals above are UTF-8, while the schema declares CharacterSet=ANSI. The text is
        // converted as a whole before it is written, so "Á" goes from two bytes to one; written
        // unconverted, the accented names would be read as other characters.
        ExportacaoCSV::Grava(destino + "/" + arquivo, Win1252::FromUtf8(texto));
    }
    return destino;
}

// Fills the target database in the tests below that activate the driver themselves. Each of them
// builds its own TargetDatabase from this text.
std::string Semente() { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }

// Describes this driver to the shared conformance suite: how to lay out a source, which rows each
// import must leave in the target, and where the driver departs from what the suite otherwise
// expects. A departure is a TPeculiaridade of true and its reason; an empty one claims no
// departure. The import and table names in the overrides have to be spelled as in Importacoes,
// since they are compared as plain text.
class TContextoSeteSybase : public TesteDriverServidor::TContextoImportacoes {
public:
    std::string Nome() const override { return "SeteSybase"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSeteSistemasASA>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        // Comes before activation here and in the tests below, because the driver's start makes a
        // user data source. The folder is then given as a ready answer, standing for the choice a
        // user would make.
        ExportacaoCSV::OdbcIniEm(pasta);
        respostas.Pasta = GravaExportacao(pasta);
    }
    // Each entry names an import, the tables it fills with their row counts, and queries with the
    // exact rows they must return. Every value is compared as text, so amounts are multiplied by
    // 10000 and cast to integers, which keeps four decimals without depending on how a decimal is
    // printed. Nullable columns go through COALESCE so that a null shows as an empty text or 0,
    // and each query has an ORDER BY because the rows are matched in sequence.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Some values to trace from Exportacao: the price "4.99995" of product 100 becomes 5.0000,
        // shown as 50000. Product 101 has stocks of 0 and -2 and so no movement row; both movement
        // rows belong to product 100, 5.0000 in place 1 and 7.0000 in place 99. Payable 1, of
        // 100.00 with 30.00 paid, gives two instalments, 300000 settled and 700000 pending.
        // Payable 2 keeps its value at four decimals, 200.12345 as 2001235, but its pending amount
        // at two, 2001200. That makes three instalments for two payables.
        return {
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT F.IdFornecedor, F.Nome, COALESCE(F.Fantasia, ''), F.Tipo, COALESCE(F.CPFCNPJ, ''), "
               "COALESCE(F.RGIE, ''), COALESCE(F.Contato, ''), COALESCE(F.ContatoFone, ''), "
               "COALESCE(F.Endereco, ''), COALESCE(F.Numero, ''), COALESCE(F.Bairro, ''), COALESCE(F.CEP, ''), "
               "COALESCE(F.Fone, ''), COALESCE(F.Email, ''), COALESCE(F.IdCidade, 0) FROM TPagFornecedor F "
               "ORDER BY 1",
               // A city the target lacks is not made here: city 0.
               {{"10", "AVILA COMERCIO LTDA", "DISTRIBUIDORA AVILA", "J", "11222333000181", "13.123.456-7", "JOAO PE",
                 "66999990001", "RUA 7 DE SETEMBRO 1200", "71200", "Jardim Italia", "78550000", "6635310001",
                 "compras@avila.com.br", "4001"},
                {"11", "FRIGORIFICO CLAUDIA S/A", "FRIGORIFICO CLAUDIA", "J", "44555666000199", "", "", "",
                 "RODOVIA MT-423", "423", "Zona Rural", "78540000", "", "", "0"},
                {"12", "FORNECEDOR SEM CIDADE", "", "F", "", "", "", "", "", "S/N", "", "", "", "", "0"}}}}},
            {"Produtos", 2, 2, {}, {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTSUBGRUPO", 2},
                                    {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdProduto, Descricao, CodBarras, Embalagem, IdSubGrupo, CAST(PrecoVenda * 10000 AS BIGINT), "
               "CAST(Reposicao_Atual * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT), "
               "CAST(Nota_Atual * 10000 AS BIGINT), COALESCE(CodNCM, ''), Ativo, ControlaLote "
               "FROM TEstProduto ORDER BY IdProduto",
               // The export's decimal texts; the purchase cost is both the
               // factory and the invoice cost.
               {{"100", "Cerveja Pilsen Lata 350ml", "7891234567895", "UN", "5", "50000", "21200", "15000", "15000",
                 "22030000", "S", "N"},
                {"101", "Picanha Bovina kg", "1100100001019", "KG", "6", "799000", "0", "0", "0", "", "N", "S"}}},
              // The accounting balance is the opening stock, the physical
              // one the fiscal stock.
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY 1, 2",
               {{"100", "1", "50000"}, {"100", "99", "70000"}}}}},
            {"Clientes", 2, 2, {}, {{"TGERPESSOA", 2}, {"TRECCLIENTEEMPRESA", 2}, {"TRECCLIENTEENDERECO", 2},
                                    {"TGERPESSOAFISICA", 1}},
             {{"SELECT P.IdPessoa, P.Nome, COALESCE(P.Fantasia, ''), P.Pessoa, COALESCE(P.CPFCNPJ, ''), "
               "COALESCE(P.RGIE, ''), COALESCE(P.OrgaoExpedidor, ''), COALESCE(P.Obs, ''), E.IdCidade, "
               "COALESCE(E.Endereco, ''), COALESCE(E.Numero, ''), COALESCE(E.Complemento, ''), "
               "COALESCE(E.Email, '') FROM TGerPessoa P JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa "
               "AND E.Tipo = 1 ORDER BY P.IdPessoa",
               // The client record drops the invalid registration of a
               // legal person.
               {{"200", "MARIA AVILA", "MARIAZINHA", "F", "12345678909", "12345678", "SSP/MT", "Boa pagadora", "4001",
                 "RUA SAO BENTO 45 FUNDOS", "45", "...", "maria@exemplo.com.br"},
                {"201", "MERCADO BOA VISTA LTDA", "MERCADAO", "J", "11222333000181", "", "", "", "4002",
                 "AVENIDA BRASIL", "S/N", "Loja 1", ""}}}}},
            {"Contas a Receber", 3, 3, {}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, COALESCE(D.Complemento, ''), CAST(CAST(D.Emissao AS DATE) AS "
               "VARCHAR(10)), CAST(D.Valor * 10000 AS BIGINT), D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.ValorBaixado * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT), COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') "
               "FROM TRecDocumento D JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento",
               // The title's number is the document's; "2A" is instalment 1
               // and a missing count 1.
               {{"200", "5001", "Venda a prazo", "2024-02-29", "1501200", "2", "1", "2024-03-31", "0", "1501200", ""},
                {"200", "5002", "", "2024-02-29", "1498800", "1", "1", "2024-04-30", "500000", "998800",
                 "2024-04-01"},
                {"201", "5003", "", "1999-12-31", "100", "1", "1", "2099-12-31", "0", "100", ""}}}}},
            {"Contas a Pagar", 2, 2, {}, {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 3}, {"TREGREGISTRO", 1}},
             {{"SELECT D.IdFornecedor, D.IdTipo, D.Documento, COALESCE(D.Complemento, ''), "
               "CAST(D.Emissao AS VARCHAR(10)), CAST(D.Valor * 10000 AS BIGINT), CAST(D.Pago * 10000 AS BIGINT), "
               "COALESCE(CAST(P.Vencimento AS VARCHAR(10)), ''), CAST(P.ValorBaixado * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT) FROM TPagDocumento D JOIN TPagParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.IdFornecedor, P.Vencimento",
               // The texts read as numbers of four decimals; the paid part
               // is the payable's settled instalment.
               {{"10", "3", "CH-1", "CHEQUE PRE-DATADO", "2024-01-05", "1000000", "300000", "", "300000", "0"},
                {"10", "3", "CH-1", "CHEQUE PRE-DATADO", "2024-01-05", "1000000", "300000", "2024-02-05", "0",
                 "700000"},
                {"11", "2", "BL-2", "", "2024-01-06", "2001235", "0", "2024-02-06", "0", "2001200"}}}}},
        };
    }
    // This driver depends on an answer, the export's folder, so the case of no answer exists for
    // it and has to be declared. The silent end is the expected result, not a failed import.
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "no folder chosen ends the start with no import and no message, as the user asked"};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        // Suppliers, products and clients can be repeated because the source code is the key of
        // the target row: client 200 is again IdPessoa 200. Any other name falls through to the
        // answer for open titles, so an import added to Importacoes that keeps its source keys
        // must be added to this condition too.
        if (importacao == "Fornecedores" || importacao == "Produtos" || importacao == "Clientes") {
            return {true, "the rows keep their Sete codes as ids: written again over themselves"};
        }
        return {true, "open titles carry no key of the source: each import adds them again"};
    }
    // Covers the tables that still hold rows after an import's own clean-up. There is no case for
    // cities, since this driver makes none: supplier 11 is stored with city 0. Tables not named
    // here get the base class's answer.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        if (tabela == "TESTSUBGRUPO") {
            return {true, "the sub-groups copied before the products stay: the clean-up deletes products"};
        }
        if (tabela == "TREGREGISTRO") {
            return {true, "the payables' clean-up leaves the financial record of an amount paid"};
        }
        return TContextoImportacoes::LimpezaMantem(importacao, tabela);
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        // Both names are tested so that the exception stays narrow: rows in any other table before
        // the first product, or sub-groups appearing in another import, are still not excused. The
        // groups must go first because each product refers to its sub-group by code, as product
        // 100 does to 5.
        if (importacao == "Produtos" && tabela == "TESTSUBGRUPO") {
            return {true, "the product groups are copied as sub-groups before the first product"};
        }
        return {};
    }
};

// The suite receives the address of this object as its test parameter, so it has to live as long
// as the tests run; a local or temporary would leave a dangling pointer. The unnamed namespace
// keeps it apart from a context of the same name in another test source.
const TContextoSeteSybase Contexto;

}  // namespace

// Runs the parameterised tests of ConformidadeDriver once with this single context. GoogleTest
// puts the prefix before the suite's name, as in SeteSybase/ConformidadeDriver, so it does not
// collide with the plain SeteSybase tests below.
INSTANTIATE_TEST_SUITE_P(SeteSybase, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

namespace {

std::string Conteudo(const std::string& arquivo) {
    // Binary mode keeps CR LF as it was written, which the line-end checks depend on. A file that
    // cannot be opened raises nothing and gives an empty text, so a missing file shows up as a
    // failed comparison in the caller.
    std::ifstream entrada(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
    size_t n = 0;
    // The search resumes one character after the last match, so overlapping matches count: "''" is
    // found twice in "'''". The callers look for single characters or for texts that cannot
    // overlap themselves, where this makes no difference.
    for (size_t i = texto.find(trecho); i != std::string::npos; i = texto.find(trecho, i + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

// The start writes, over what the folder held, the schema.ini of the
// export's six files and the export script with its output files in the
// folder, and makes the text data source "Data7" over the folder; it does
// not look for the export, whose absence shows when an import is opened.
TEST(SeteSybase, WritesTheSchemaTheScriptAndTheDataSourceForTheChosenFolder) {
    TestSupport::TempDir pasta;
    ExportacaoCSV::OdbcIniEm(pasta.Path().string());
    std::string escolhida = pasta.File("export");
    std::filesystem::create_directories(escolhida);
    // Stale contents are planted in both files so that the exact comparisons below prove they are
    // replaced. Had the driver appended to them or left them alone, "[antigo]" or "antigo;" would
    // remain in the text.
    ExportacaoCSV::Grava(escolhida + "/schema.ini", "[antigo]\r\n");
    ExportacaoCSV::Grava(escolhida + "/queries_exportar_csv.sql", "antigo;\r\n");
    TestSupport::TargetDatabase destino(Semente());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    // The folder is given with a trailing delimiter, while everything below is expected without a
    // second one: the script equals TextoScript(escolhida), and DefaultDir is escolhida itself.
    // The start therefore has to drop the delimiter before it uses the folder.
    respostas.Pasta = escolhida + "/";
    TDrivers drivers;
    drivers.Registra("Sete", ClasseDriver<TDriverSeteSistemasASA>());
    // Activation is what writes both files and the data source, so all the checks follow it. Index
    // 0 is the only class registered, the one added on the line above.
    drivers.Ativa(drivers.GetClasse(0), &respostas);

    const std::string schema = Conteudo(escolhida + "/schema.ini");
    EXPECT_EQ(schema, TDriverSeteSistemasASA::TextoSchema());
    // The comparison before this one uses the driver's own text and would still pass if that text
    // changed. The fixed size and the fragments that follow tie it to known contents, so a
    // deliberate change of the schema has to update them as well.
    EXPECT_EQ(schema.size(), 3949u);
    EXPECT_EQ(schema.rfind("[Fornecedor.csv]\r\nColNameHeader=False\r\nFormat=Delimited(;)\r\nMaxScanRows=0\r\n"
                           "CharacterSet=ANSI\r\nCol1=CODFORNECEDOR Integer\r\nCol2=NOMEFANTASIA Char Width 255\r\n",
                           0),
              0u);
    for (const char* secao : {"[Fornecedor.csv]", "[Produto.csv]", "[GrupoProduto.csv]", "[Cliente.csv]",
                              "[ContaReceber.csv]", "[ContaPagar.csv]"}) {
        EXPECT_EQ(Ocorrencias(schema, secao), 1u) << secao;
    }
    // Six opening brackets in all means no section beyond the six just checked. ClasseProduto.csv,
    // which the script also exports, has none.
    EXPECT_EQ(Ocorrencias(schema, "["), 6u);
    EXPECT_NE(schema.find("Col32=ESTOQUECONTABIL Float\r\n"), std::string::npos);
    // Two things in one search: Obs is the thirteenth and last column of ContaReceber.csv, and the
    // next section starts right after it with no empty line between.
    EXPECT_NE(schema.find("Col13=Obs Char Width 2048\r\n[ContaPagar.csv]"), std::string::npos);
    // The two counts agree only if every line feed has a carriage return before it. The script
    // gets the same check below.
    EXPECT_EQ(Ocorrencias(schema, "\n"), Ocorrencias(schema, "\r\n"));

    const std::string script = Conteudo(escolhida + "/queries_exportar_csv.sql");
    EXPECT_EQ(script, TDriverSeteSistemasASA::TextoScript(escolhida));
    // The folder itself lies under /tmp: what is counted is the output
    // files written to it.
    EXPECT_EQ(Ocorrencias(script, "'" + escolhida + "/"), 7u);
    EXPECT_NE(script.find("output to '" + escolhida + "/Fornecedor.csv' format ascii delimited by ';' quote '\"';"),
              std::string::npos);
    EXPECT_NE(script.find("OUTPUT TO '" + escolhida + "/ContaPagar.csv' FORMAT ASCII DELIMITED BY ';' QUOTE '\"';"),
              std::string::npos);
    // Five output lines are in lower case and two, those of ContaReceber.csv and ContaPagar.csv,
    // in upper case. The sum makes sure there is no eighth one that writes somewhere else.
    EXPECT_EQ(Ocorrencias(script, "output to '") + Ocorrencias(script, "OUTPUT TO '"), 7u);
    EXPECT_EQ(Ocorrencias(script, "\n"), Ocorrencias(script, "\r\n"));

    EXPECT_EQ(OdbcIni::UserDataSourceDriver(TDriverSeteSistemasASA::DSN), DovODBC::DriverTexto);
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(TDriverSeteSistemasASA::DSN, "DefaultDir"), escolhida);

    // No export yet: the import fails when it is opened, naming its file.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 5u);
    try {
        DriverAtual->Implementacoes[0]->Abre();
        // Records the failure without throwing, so it does not end up in the catch below, and the
        // test still goes on to close the import.
        ADD_FAILURE() << "opened an export that is not there";
    } catch (const Exception& e) {
        // Lower case on both sides leaves the test independent of how the file's name is cased in
        // the error. Only the name is required, not the wording around it.
        EXPECT_NE(SysUtils::LowerCase(e.what()).find("fornecedor.csv"), std::string::npos) << e.what();
    }
    DriverAtual->Implementacoes[0]->Fecha();
    drivers.Limpa();
}

// The folder and a delimiter take the place of every "/tmp/" of the script,
// in any case: a root folder gives two delimiters, as the driver has always
// written them.
TEST(SeteSybase, TheScriptsOutputFilesAreInTheFolder) {
    // TextoScript adds its delimiter to whatever it is given, so "/" followed by "/Fornecedor.csv"
    // gives two. Dropping a trailing delimiter belongs to the driver's start, not to this
    // function, and the two must not be mixed up when either is changed.
    const std::string raiz = TDriverSeteSistemasASA::TextoScript("/");
    EXPECT_NE(raiz.find("'//Fornecedor.csv'"), std::string::npos);
    EXPECT_NE(raiz.find("'//ContaReceber.csv'"), std::string::npos);
    const std::string dados = TDriverSeteSistemasASA::TextoScript("/home/loja/Dados");
    for (const char* arquivo : {"Fornecedor.csv", "GrupoProduto.csv", "Produto.csv", "ClasseProduto.csv",
                                "Cliente.csv", "ContaReceber.csv", "ContaPagar.csv"}) {
        EXPECT_NE(dados.find(std::string("'/home/loja/Dados/") + arquivo + "'"), std::string::npos) << arquivo;
    }
}

namespace {

// One query of the export script as the shop's system ships it: its output
// file, whether its output line is in upper case, its columns and what
// follows them.
struct TConsultaEsperada {
    const char* Arquivo;
    bool Maiuscula;
    std::vector<std::string> Colunas;
    const char* Resto;
};

// The entries stand in the order of the script's queries, since the test pairs them with its
// blocks by index. The order of the columns matters just as much, because the files have no
// header: ESTOQUECONTABIL is Col32 in the schema and the 32nd product column here. The texts are
// compared letter by letter, aliases and letter case included, after blanks have been collapsed.
const std::vector<TConsultaEsperada>& ScriptDoSistema() {
    static const std::vector<TConsultaEsperada> consultas = {
        {"Fornecedor.csv", false,
         {"f.CodFornecedor", "f.NomeFantasia", "f.RazaoSocial", "f.TipoPessoa", "f.cnpj_cpf", "f.InscricaoEstadual",
          "f.Contato", "f.CelularContato", "f.RegimeTributario", "f.Email", "f.Endereco", "f.Bairro", "f.Cep",
          "f.Complemento", "f.Telefone", "f.Fax", "c.CodigoIBGE"},
         "FROM Fornecedor f LEFT JOIN Municipio c ON (c.CodMunicipio=f.CodMunicipio)"},
        {"GrupoProduto.csv", false,
         {"CodGrupoProduto", "Nome"},
         "FROM GrupoProduto"},
        {"Produto.csv", false,
         {"Pro.CodProduto", "Pro.Nome", "Pro.Descricao", "Pro.CodUnidadeMedida", "Pro.DataCadastro",
          "Pro.CodFornecedorPadrao", "Pro.PercentualComissao", "Pro.CodGrupoTributacao", "Pro.CodClasseProduto",
          "Pro.CodCategoriaProduto", "Pro.CodigoReferencia", "Pro.CodigoOriginal", "Pro.CodigoFabricante",
          "Pro.CodigoFornecedor", "Pro.DataUltimaVenda",
          "CAST(COALESCE(Pro.PrecoVenda, 0) as DECIMAL(18, 2)) PrecoVenda",
          "CAST(COALESCE(Pro.MargemLucro, 0) as DECIMAL(18, 2)) MargemLucro",
          "CAST(COALESCE(Pro.CustoMedio, 0) as DECIMAL(18, 2)) CustoMedio",
          "CAST(COALESCE(Pro.ValorCustoReposicao, 0) as DECIMAL(18, 2)) ValorCustoReposicao",
          "CAST(COALESCE(Pro.UltimoPrecoCompra, 0) as DECIMAL(18, 2)) UltimoPrecoCompra",
          "CAST(COALESCE(Cup.CustoCompra, 0) as DECIMAL(18, 2)) CustoCompra",
          "CAST(COALESCE(Pro.PrecoVendaAnterior, 0) as DECIMAL(18, 2)) PrecoVendaAnterioras", "Pro.Ativo",
          "Pro.MovimentaEstoque", "Pro.Aplicacao", "Pro.Endereco", "Pro.ControlaLote", "Pro.NCM",
          "Pro.CodigoBarras1", "Pro.CodGrupoProduto",
          "CAST(COALESCE(Est.SaldoAtual, 0) as DECIMAL(18, 4)) EstoqueFisico",
          "CAST(COALESCE(Estf.SaldoAtual, 0) as DECIMAL(18, 4)) EstoqueContabil"},
         "FROM Produto Pro LEFT JOIN CustoProduto Cup on (Pro.CodProduto = Cup.CodProduto) LEFT JOIN SaldoEstoque "
         "Est on (Pro.CodProduto = Est.CodProduto) LEFT JOIN SaldoEstoqueFiscal Estf on (Pro.CodProduto = "
         "Estf.CodProduto AND Estf.CodFilial=1) ORDER BY Pro.CodProduto"},
        {"ClasseProduto.csv", false,
         {"CodClasseProduto", "descricao"},
         "FROM ClasseProduto"},
        {"Cliente.csv", false,
         {"Cli.CodCliente", "Cli.Nome", "Cli.NomeFantasia", "Cli.TipoPessoa", "Cli.NomeFantasia", "Cli.Endereco",
          "Cli.Bairro", "Cli.CEP", "Cli.Numero", "Cli.Complemento", "Cli.Telefone", "Cli.CNPJ_CPF", "Cli.Contato",
          "Cli.InscricaoEstadual", "Cli.EMail", "Cli.Observacao + ' ' + Cli.Observacao2 as obs",
          "Cli.DataNascimento", "Cli.NomePai", "Cli.NomeMae", "Cli.Celular", "Cli.Ativo", "Cli.RG",
          "Cli.OrgaoEmissorRG", "Cli.UFOrgaoEmissorRG", "COALESCE(c.CodigoIBGE, 0) AS CodigoIBGE"},
         "FROM Cliente Cli LEFT JOIN Municipio c ON (c.CodMunicipio = Cli.CodMunicipio)"},
        {"ContaReceber.csv", true,
         {"CodContaReceber", "NumeroTitulo", "CodCliente", "Parcela", "QuantidadeParcelas",
          "DATEFORMAT(DataEmissao, 'DD/MM/YYYY') AS DataEmissao",
          "DATEFORMAT(DataVencimento, 'DD/MM/YYYY') AS DataVencimento",
          "DATEFORMAT(DataRecebimento, 'DD/MM/YYYY') AS DataRecebimento", "CAST(Valor AS DECIMAL(18, 2)) AS Valor",
          "CAST(ValorRecebido AS DECIMAL(18, 2)) AS ValorRecebido", "SaldoReceber",
          "CAST(ValorDocumento AS DECIMAL(18, 2)) AS ValorDocumento", "Historico + ' ' + Observacao AS Obs"},
         "FROM ContaReceber WHERE CodRenegociacaoContaReceber IS NULL AND Status <> 'C' AND CodEmpresa = 1 ORDER "
         "BY CodEmpresa, NumeroTitulo"},
        {"ContaPagar.csv", true,
         {"a.CodContaPagar", "a.Parcela", "a.CodTipoTitulo", "a.CodFornecedor",
          "DATEFORMAT(a.DataEmissao, 'DD/MM/YYYY') AS DataEmissao",
          "DATEFORMAT(a.DataVencimento, 'DD/MM/YYYY') AS DataVencimento", "CAST(a.Valor AS DECIMAL(18, 2)) Valor",
          "CAST(a.SaldoPagar AS DECIMAL(18, 2)) AS SaldoPagar", "CAST(a.ValorPago AS DECIMAL(18, 2)) AS ValorPago",
          "a.Historico + ' ' + a.Observacao AS Obs", "a.Status", "a.CodNatureza", "a.NumeroDocumento",
          "CAST(a.PercentualMulta AS DECIMAL(18, 2)) AS PercentualMulta", "a.CodRenegociacaoContaPagar",
          "a.Situacao", "a.CodEmpresa"},
         "FROM ContaPagar a LEFT JOIN Fornecedor b ON b.CodFornecedor = a.CodFornecedor WHERE a.SaldoPagar > 0 "
         "AND a.Status <> 'C' AND a.Status <> 'B' AND b.CodFornecedor IS NOT NULL"},
    };
    return consultas;
}

// Blanks and line ends of a statement collapsed to one blank.
std::string Junta(const std::string& texto) {
    std::string junto;
    for (char c : texto) {
        const bool branco = c == ' ' || c == '\r' || c == '\n';
        // Drops a blank at the very start or after another blank. "SELECT a,\r\n  b" becomes
        // "SELECT a, b": the carriage return turns into the one blank, and the line feed and both
        // spaces are skipped. A tab does not count as a blank and would stay in the text.
        if (branco && (junto.empty() || junto.back() == ' ')) {
            continue;
        }
        junto += branco ? ' ' : c;
    }
    while (!junto.empty() && junto.back() == ' ') {
        junto.pop_back();
    }
    return junto;
}

// The select list of "SELECT a, f(b, c) x FROM ..." cut at the commas
// outside parentheses, and the text from its FROM on.
std::pair<std::vector<std::string>, std::string> Colunas(const std::string& consulta) {
    std::vector<std::string> colunas;
    std::string atual;
    int nivel = 0;
    // Skips seven characters without looking at them, so the caller must already have checked that
    // the statement begins with "SELECT ". It must also have been through Junta, since " FROM " is
    // searched for with single blanks and in upper case.
    for (size_t i = std::string("SELECT ").size(); i < consulta.size(); ++i) {
        const char c = consulta[i];
        if (nivel == 0 && consulta.compare(i, 6, " FROM ") == 0) {
            colunas.push_back(atual);
            // The match begins at the blank before FROM, so one more character is skipped and the
            // rest starts with "FROM", as the expected texts do.
            return {colunas, consulta.substr(i + 1)};
        }
        // Depth keeps the commas of function calls inside their column. In "CAST(COALESCE(x, 0) as
        // DECIMAL(18, 2)) y" both commas are at depth 2, so the whole text is one column. Quotes
        // are not tracked, so a parenthesis or a comma inside a quoted text would be taken for a
        // real one.
        nivel += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && nivel == 0) {
            colunas.push_back(atual);
            atual.clear();
            continue;
        }
        // Leaves out the blank after a separating comma, so that a column starts with its first
        // letter; blanks within it are kept.
        if (!(c == ' ' && atual.empty())) {
            atual += c;
        }
    }
    // Reached only when no FROM stands outside parentheses. The column being read is not added and
    // the rest is empty, so the caller's comparisons fail instead of accepting half a statement.
    return {colunas, ""};
}

}  // namespace

// The script is the shop's own, query by query and column by column: each
// SELECT ended by ";", then its output line into the folder, the queries
// apart by an empty line.
TEST(SeteSybase, TheScriptIsTheSystemsExportColumnByColumn) {
    const std::string pasta = "/home/loja/Dados";
    const std::string script = TDriverSeteSistemasASA::TextoScript(pasta);
    std::vector<std::string> blocos;
    for (size_t inicio = 0; inicio < script.size();) {
        size_t fim = script.find("\r\n\r\n", inicio);
        // The end is moved past the first CR LF, which stays with the block, and the next block
        // starts after the second. With the separator found at 8, the block is characters 0 to 9
        // and the next starts at 12. The last block has no separator and runs to the end of the
        // script, which also ends the loop.
        fim = fim == std::string::npos ? script.size() : fim + 2;
        blocos.push_back(script.substr(inicio, fim - inicio));
        inicio = fim + 2;
    }
    // Fatal because the loop below uses one index for both lists; with a query missing or added,
    // each later pair would be mismatched as well.
    ASSERT_EQ(blocos.size(), ScriptDoSistema().size());
    for (size_t i = 0; i < blocos.size(); ++i) {
        const TConsultaEsperada& esperada = ScriptDoSistema()[i];
        SCOPED_TRACE(esperada.Arquivo);
        const std::string& bloco = blocos[i];
        // The positions below subtract up to 3 from the size. The sizes are unsigned, so on a
        // shorter block they would wrap around to huge numbers.
        ASSERT_GE(bloco.size(), 4u);
        ASSERT_EQ(bloco.substr(bloco.size() - 2), "\r\n");
        // Starts the backward search just before the final CR LF, so it finds the line break ahead
        // of the output line. For "A;\r\nout;\r\n", of 10 characters, it searches from 7 and finds
        // 2: the query is "A;" and the output line "out;".
        const size_t linhaSaida = bloco.rfind("\r\n", bloco.size() - 3);
        ASSERT_NE(linhaSaida, std::string::npos);
        const std::string consulta = Junta(bloco.substr(0, linhaSaida));
        ASSERT_EQ(consulta.rfind("SELECT ", 0), 0u) << consulta;
        ASSERT_EQ(consulta.back(), ';') << consulta;
        // The closing ";" is removed first, as the expected texts do not carry it. Colunas relies
        // on the "SELECT " prefix asserted a few lines above.
        const auto [colunas, resto] = Colunas(consulta.substr(0, consulta.size() - 1));
        ASSERT_EQ(colunas.size(), esperada.Colunas.size());
        for (size_t c = 0; c < colunas.size(); ++c) {
            EXPECT_EQ(colunas[c], esperada.Colunas[c]) << "column " << c + 1;
        }
        EXPECT_EQ(resto, esperada.Resto);
        // The 4 taken off are two line breaks of two characters each, the one before the output
        // line and the one that ends it.
        const std::string saida = bloco.substr(linhaSaida + 2, bloco.size() - linhaSaida - 4);
        const std::string arquivo = "'" + pasta + "/" + esperada.Arquivo + "'";
        EXPECT_EQ(saida, esperada.Maiuscula ? "OUTPUT TO " + arquivo + " FORMAT ASCII DELIMITED BY ';' QUOTE '\"';"
                                            : "output to " + arquivo + " format ascii delimited by ';' quote '\"';");
    }
}

// The folder stands inside the script's quotes as a literal of its
// language holds it: a quote and a backslash doubled, so no name changes
// what the script does; a name with a line break or another control
// character is refused.
TEST(SeteSybase, TheFolderIsWrittenAsALiteralOfTheScript) {
    struct Caso {
        const char* pasta;
        const char* literal;
    };
    const Caso casos[] = {
        {"/home/loja/d'Ávila", "'/home/loja/d''Ávila/Fornecedor.csv'"},
        {"/dados/'; DROP TABLE Cliente; --", "'/dados/''; DROP TABLE Cliente; --/Fornecedor.csv'"},
        {"/dados/a\\b", "'/dados/a\\\\b/Fornecedor.csv'"},
        {"/dados/''", "'/dados/''''/Fornecedor.csv'"},
    };
    // The script has quotes of its own, around paths and in texts such as 'DD/MM/YYYY'. A folder
    // without quotes gives their number, against which the folders below are measured.
    const size_t aspasDoModelo = Ocorrencias(TDriverSeteSistemasASA::TextoScript("/dados"), "'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta);
        const std::string script = TDriverSeteSistemasASA::TextoScript(c.pasta);
        EXPECT_NE(script.find(std::string("output to ") + c.literal + " format"), std::string::npos) << script;
        // Each quote of the folder doubled in each of the seven output files.
        EXPECT_EQ(Ocorrencias(script, "'"), aspasDoModelo + 7 * 2 * Ocorrencias(c.pasta, "'"));
    }
    for (const char* pasta : {"/dados/linha\nquebrada", "/dados/a\rb", "/dados/\tx"}) {
        // A newline, a carriage return and a tab stand for the control characters. They are
        // refused with an exception, not escaped, so no script text comes back for such a folder.
        EXPECT_THROW(TDriverSeteSistemasASA::TextoScript(pasta), EDriverInitializationError);
    }
}

// The start writes the script of a folder named with a quote with the
// quote doubled in every output file.
TEST(SeteSybase, AFolderNamedWithAQuoteIsWrittenDoubledIntoTheScript) {
    TestSupport::TempDir pasta;
    ExportacaoCSV::OdbcIniEm(pasta.Path().string());
    const std::string escolhida = pasta.File("d'agua");
    std::filesystem::create_directories(escolhida);
    TestSupport::TargetDatabase destino(Semente());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    respostas.Pasta = escolhida;
    TDrivers drivers;
    drivers.Registra("Sete", ClasseDriver<TDriverSeteSistemasASA>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    const std::string script = Conteudo(escolhida + "/queries_exportar_csv.sql");
    // The doubled form is only a text to search for; no folder of that name is made. It is built
    // through the same TempDir so that the part before it is equal to that of the real folder.
    const std::string literal = "'" + pasta.File("d''agua") + "/";
    EXPECT_EQ(Ocorrencias(script, literal), 7u) << script;
    EXPECT_NE(script.find(literal + "ContaPagar.csv' FORMAT ASCII"), std::string::npos);
    drivers.Limpa();
}

// The open totals of the target are the export's to the cent: the
// receivables' balances and the payables' values less what was paid, each
// payable to two decimals.
TEST(SeteSybase, TheOpenTotalsAreTheExportsToTheCent) {
    UParametrosVdr::Reinicia();
    TestSupport::TempDir pasta;
    ExportacaoCSV::OdbcIniEm(pasta.Path().string());
    TestSupport::TargetDatabase destino(Semente());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    respostas.Pasta = GravaExportacao(pasta.Path().string());
    TDrivers drivers;
    drivers.Registra("Sete", ClasseDriver<TDriverSeteSistemasASA>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    // The order matters: the titles refer to clients and suppliers by code, as title 5001 does to
    // client 200, so those are imported first. Products are left out because no title refers to
    // them.
    TotaisEmAberto::TTotais totais = TotaisEmAberto::ImportaETotaliza(
        destino, pasta.File("importacao.log"), {"Fornecedores", "Clientes", "Contas a Receber", "Contas a Pagar"});
    drivers.Limpa();
    // 150.12 + 99.88 + 0.01; 70.00 + 200.12 (200.12345 less nothing).
    EXPECT_EQ(totais.Receber, "250.01");
    // The totals are compared as text, so a difference of one cent fails. The fraction 0.00345 of
    // the second payable must not reach the total, which counts it as 200.12.
    EXPECT_EQ(totais.Pagar, "270.12");
}
