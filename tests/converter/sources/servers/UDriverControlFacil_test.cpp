// The ControlFacil products and clients migrated from its ODBC data source
// "controlfacil" without a window: the connection dialog gives the user and
// password only. The data source is the MariaDB test server through the
// MariaDB ODBC driver; the driver passes the conformance suite on it.
#include "converter/sources/servers/UDriverControlFacil.h"

#include "converter/sources/servers/UProdutosControlFacil.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemODBC.h"
#include "tests/converter/sources/servers/OrigemServidorTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemServidorTeste::TServidor;

// The data source as the shop's machine declares it: the MariaDB ODBC
// driver on the test server, without user or password.
void DSNControlFacil() {
    // The settings are dereferenced without a check, so the MariaDB test server must be configured
    // by the time this runs. PreparaOrigem calls it only after the base class has prepared the
    // source.
    TSourceSettings s = *OrigemServidorTeste::Configuracao(TServidor::MariaDB);
    OrigemODBC::DSN(TDriverControlFacil::DSN, "MariaDB Unicode",
                    {{"Driver", "MariaDB Unicode"},
                     {"Server", s.HostName},
                     {"Port", std::to_string(s.Port)},
                     {"Database", s.Database}});
}

// An installed ERP's first city, where clients of an unknown city go.
const char* const CidadeUm =
    "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
    "VALUES (1, 'CIDADE PADRAO', 'M', '78000000', 9999999, '65', 0, 'MT', 1058);\n";

// Adds to the shared server context what is particular to this driver: the source is reached
// through an ODBC data source, while the dialog supplies only the credentials. The base class
// receives the server and the script that fills the source.
class TContextoControlFacil : public OrigemServidorTeste::TContextoServidor {
public:
    TContextoControlFacil() : TContextoServidor(TServidor::MariaDB, "controlfacil_source.sql") {}
    std::string Nome() const override { return "ControlFacil"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverControlFacil>(); }
    // City 1 has to be in the target beforehand: clients 22, 23 and 24 are expected with IdCidade
    // 1, and only client 21 has a city of its own, 4001.
    std::string SementeDestino() const override { return TContextoServidor::SementeDestino() + CidadeUm; }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        // The base class goes first, since the answer it may have prepared for the dialog is
        // replaced below.
        TContextoServidor::PreparaOrigem(pasta, respostas);
        DSNControlFacil();
        // The dialog's server and database are not the data source's.
        TSourceSettings s = *OrigemServidorTeste::Configuracao(TServidor::MariaDB);
        // Server and database are wrong on purpose, while user and password are the real ones. The
        // imports can succeed only if the driver ignores the first two and takes them from the
        // data source.
        respostas.Servidor = TDatabaseConfig::Create("10.9.9.9:1", "outro", s.User, s.Password);
    }
    // Amounts are compared as whole ten-thousandths: a price of 12.50 reads 125000, and the stock
    // of 9999999 reads 99999990000. Only products 1 and 3 have an opening stock that is written,
    // hence two movement and two stock rows for five products. The long description of product 2
    // ends in the middle of a word, at 50 characters.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Of the four clients, 22 is a company (J) and gets no TGERPESSOAFISICA row, so that table
        // holds three. The client query turns today's registration date into HOJE inside the
        // database, which lets the expected rows do without a real date. Joining only addresses of
        // Tipo 1 gives one row per client.
        return {
            {"Produtos", 5, 5, {}, {{"TESTPRODUTO", 5}, {"TESTPRODUTOEMPRESA", 5}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdProduto, Descricao, DescComum, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, Embalagem, IdSubGrupo, IdMarca, COALESCE(CAST(DataCadastro AS VARCHAR(10)), ''), "
               "CAST(PrecoVenda * 10000 AS BIGINT), Importacao, Nacional, Usuario FROM TEstProduto ORDER BY IdProduto",
               {{"1", "CAFE EXTRA-FORTE", "CAFE EXTRA-FORTE", "7891000100103", "PT", "1", "1", "2000-01-10", "125000",
                 "S", "S", "IMPLANTACAO"},
                {"2", "SABAO EM PO COM PERFUME DE LAVANDA E AMACIANTE EMB", "SABAO EM PO COM PERFUME DE LAVANDA E "
                 "AMACIANTE EMB", "INTERNO", "UN", "1", "1", "2099-12-31", "101235", "S", "S", "IMPLANTACAO"},
                {"3", "ACUCAR CRISTAL", "ACUCAR CRISTAL", "INTERNO", "KG", "1", "1", "", "0", "S", "S",
                 "IMPLANTACAO"},
                {"4", "CAIXA DE FOSFOROS", "CAIXA DE FOSFOROS", "INTERNO", "CA", "1", "1", "1900-01-01", "10000", "S",
                 "S", "IMPLANTACAO"},
                {"5", "ETIQUETA", "ETIQUETA", "INTERNO", "UN", "1", "1", "", "10000", "S", "S", "IMPLANTACAO"}}},
              // Opening stock: 9999999 is written, 10000000 and a negative
              // or missing one are not.
              {"SELECT M.IdProduto, CAST(M.Qtde * 10000 AS BIGINT), M.IdAlmox FROM TEstProdutoMovimento M "
               "ORDER BY M.IdProduto",
               {{"1", "99999990000", "1"}, {"3", "25000", "1"}}}}},
            {"Clientes", 4, 4, {}, {{"TGERPESSOA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4},
                                    {"TGERPESSOAFISICA", 3}},
             {{"SELECT P.IdPessoa, P.Nome, COALESCE(P.Fantasia, ''), P.Pessoa, COALESCE(P.CPFCNPJ, ''), "
               "COALESCE(P.RGIE, ''), COALESCE(P.InscMunicipal, ''), COALESCE(P.ContatoFone, ''), "
               "COALESCE(P.Obs, ''), CASE WHEN CAST(P.DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' "
               "ELSE CAST(CAST(P.DataCadastro AS DATE) AS VARCHAR(10)) END, E.IdCidade, "
               "COALESCE(E.CEP, ''), COALESCE(E.Endereco, ''), COALESCE(E.Numero, ''), "
               "COALESCE(E.Complemento, ''), COALESCE(E.Bairro, '') FROM TGerPessoa P JOIN TRecClienteEndereco E "
               "ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 ORDER BY P.IdPessoa",
               {{"21", "JOSE DA CONCEICAO", "ZE", "F", "12345678909", "123456789", "12345", "6635312222",
                 "Cliente antigo", "2000-01-10", "4001", "78.550-100", "RUA SAO JOAO", "45", "APTO 3", "JARDIM ITALIA"},
                {"22", "MERCADO BOA VISTA LTDA", "MERCADAO", "J", "11222333000181", "", "", "", "", "2099-12-31",
                 "1", "", "AV. BRASIL", "S/N", "", ""},
                // The client record names a client without a name, and dates
                // one without a registration date today.
                {"23", "NAO IDENTIFICADO", "", "F", "", "", "", "", "", "HOJE", "1", "", "", "S/N", "", ""},
                {"24", "CLIENTE PAULISTA", "", "F", "98765432100", "", "", "", "", "HOJE", "1", "01.305-000",
                 "RUA AUGUSTA", "100", "", "CONSOLACAO"}}},
              {"SELECT F.IdPessoa, COALESCE(CAST(CAST(F.Nascimento AS DATE) AS VARCHAR(10)), ''), COALESCE(F.Conjuge, ''), F.Sexo, "
               "COALESCE(F.FiliacaoPai, ''), COALESCE(F.FiliacaoMae, '') FROM TGerPessoaFisica F ORDER BY 1",
               {{"21", "1985-02-28", "Maria Conceição", "M", "João", "Ana"},
                {"23", "", "", "F", "", ""},
                {"24", "", "", "", "", ""}}}}},
        };
    }
    // This is declared as a peculiarity because closing the dialog is not an error here: the
    // driver starts, but offers nothing to import.
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "a closed connection dialog leaves the driver started with no import, as the user asked"};
    }
    // Products 1 to 5 keep their source codes as ids, so a second run reaches the same rows and
    // overwrites them. For Clientes the answer is left to the base class and not to an empty
    // value, so whatever it declares for server sources still applies.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "products keep their ControlFacil code as id: written again over themselves"};
        }
        return TContextoServidor::ReimportacaoGravaDeNovo(importacao);
    }
};

// Static storage again: the suite keeps only the address of this object.
const TContextoControlFacil Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(ControlFacil, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

TEST(ControlFacil, UnitsOfTheSource) {
    // The pairs cover units with a shorter form (PCT to PT, UND to UN), one that stays as it is
    // (KG), one longer than two letters (CAIXA to CA) and the empty unit, which becomes UN. With "
    // und " the surrounding spaces and the lower case must not prevent the match, and "m" shows
    // that an unlisted unit is still put in capitals. The products expected above show the same
    // results, PT for product 1 and CA for product 4.
    const std::pair<const char*, const char*> casos[] = {
        {"PCT", "PT"}, {"UND", "UN"}, {"KG", "KG"}, {"CAIXA", "CA"}, {"", "UN"}, {" und ", "UN"}, {"m", "M"},
    };
    for (const auto& [unidade, esperada] : casos) {
        // The source unit is added to the message, since a failure would otherwise not tell which
        // pair it came from.
        EXPECT_EQ(TProdutoControlFacil::Unidade(unidade), esperada) << unidade;
    }
}
