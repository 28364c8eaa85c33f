// The Sete/Data7 suppliers, products (their groups as sub-groups first),
// clients and open titles migrated from an ODBC data source without a
// window and without a dialog: the data source, user and password are the
// driver's settings. The source is a SQLite database behind Debian's SQLite
// ODBC driver; the driver passes the conformance suite on it.
#include "converter/sources/servers/UDriverSeteSistemasODBC.h"

#include "converter/engine/UParametrosVdr.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "platform/SourceConnection.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/converter/sources/servers/CofreTeste.h"
#include "tests/converter/sources/servers/OrigemODBC.h"
#include "tests/converter/sources/servers/TesteDriverServidor.h"
#include "tests/converter/sources/servers/TotaisEmAberto.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const Script = "sete_odbc_source.sql";

// The target's client of the receivables' CodCliente 201 would otherwise
// be missing; the template's cities plus those the source falls back on.
std::string Semente() { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }

class TContextoSeteODBC : public TesteDriverServidor::TContextoImportacoes {
public:
    std::string Nome() const override { return "SeteODBC"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSeteSistemasODBC>(); }
    std::string SemOrigem() const override { return OrigemODBC::SemDriver(); }
    void PreparaOrigem(const std::string&, TRespostasOrigem&) const override {
        // The data source under the driver's default name.
        OrigemODBC::CriaOrigem(CredenciaisSeteODBCPadrao.DSN, Script);
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 4, 4, {}, {{"TPAGFORNECEDOR", 4}, {"TGERCIDADE", 1}},
             {{"SELECT F.IdFornecedor, F.Nome, COALESCE(F.Fantasia, ''), F.Tipo, COALESCE(F.CPFCNPJ, ''), "
               "COALESCE(F.RGIE, ''), COALESCE(F.Contato, ''), COALESCE(F.ContatoFone, ''), "
               "COALESCE(F.VendedorEmail, ''), COALESCE(F.Endereco, ''), COALESCE(F.Numero, ''), "
               "COALESCE(F.Bairro, ''), COALESCE(F.CEP, ''), COALESCE(F.Complemento, ''), COALESCE(F.Fone, ''), "
               "COALESCE(F.Fax, ''), COALESCE(F.Email, ''), COALESCE(C.Nome, ''), COALESCE(C.CodigoIBGE, 0), "
               "F.Usuario FROM TPagFornecedor F LEFT JOIN TGerCidade C ON C.IdCidade = F.IdCidade ORDER BY 1",
               {{"10", "AVILA COMERCIO LTDA", "DISTRIBUIDORA AVILA", "J", "11222333000181", "13.123.456-7", "JOAO PE",
                 "66999990001", "compras@avila.com.br", "RUA 7 DE SETEMBRO 1200", "71200", "Jardim Italia",
                 "78550000", "Sala 2", "6635310001", "6635310002", "compras@avila.com.br", "SINOP", "5107909",
                 "IMPLANTACAO"},
                // The city the target lacked is made from the row; the
                // next supplier of that city finds it.
                {"11", "FRIGORIFICO CLAUDIA S/A", "FRIGORIFICO CLAUDIA", "J", "44555666000199", "", "", "", "",
                 "RODOVIA MT-423", "423", "Zona Rural", "78540000", "", "", "", "", "Cláudia", "5103056",
                 "IMPLANTACAO"},
                // "j" is no legal person; the city's CEP fills the empty one.
                {"12", "JOSE DO SITIO", "SITIO BOA ESPERANCA", "F", "12345678909", "", "", "", "", "ESTRADA DA MATA",
                 "S/N", "", "78540000", "", "", "", "", "Cláudia", "5103056", "IMPLANTACAO"},
                {"13", "FORNECEDOR SEM CIDADE", "", "F", "", "", "", "", "", "", "S/N", "", "", "", "", "", "", "",
                 "0", "IMPLANTACAO"}}},
              {"SELECT Nome, UF, CEP, CodigoIBGE FROM TGerCidade WHERE CodigoIBGE = 5103056",
               {{"Cláudia", "MT", "78540000", "5103056"}}}}},
            {"Produtos", 2, 2, {}, {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTSUBGRUPO", 2},
                                    {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Descricao, CodBarras, Embalagem, IdSubGrupo, "
               "CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Fabrica_Atual * 10000 AS BIGINT), CAST(Nota_Atual * 10000 AS BIGINT), COALESCE(CodNCM, ''), "
               "COALESCE(CodReferencia, ''), COALESCE(CodFabricante, ''), Ativo, ControlaLote "
               "FROM TEstProduto ORDER BY IdProduto",
               // The price and replacement cost of five decimals rounded
               // once; no factory cost, the invoice cost the query's 0; the
               // product without a stock row of place 1 is not offered.
               {{"100", "100", "Cerveja Pilsen Lata 350ml", "7891234567895", "UN", "5", "50000", "21235", "0", "0",
                 "22030000", "REF-100", "FAB-1", "S", "N"},
                {"101", "101", "Picanha Bovina kg", "1100100001019", "KG", "6", "799000", "0", "0", "0", "", "", "",
                 "N", "S"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo WHERE IdSubGrupo > 1 ORDER BY 1",
               {{"5", "1", "Bebidas", "IMPORTACAO"}, {"6", "1", "Açougue", "IMPORTACAO"}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY 1, 2",
               {{"100", "1", "241235"}, {"100", "99", "241235"}}}}},
            {"Clientes", 3, 3, {}, {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3},
                                    {"TGERPESSOAFISICA", 1}},
             {{"SELECT P.IdPessoa, P.Nome, COALESCE(P.Fantasia, ''), P.Pessoa, COALESCE(P.CPFCNPJ, ''), "
               "COALESCE(P.RGIE, ''), COALESCE(P.OrgaoExpedidor, ''), COALESCE(P.Obs, ''), "
               "COALESCE(P.Contato, ''), COALESCE(P.ContatoFone, ''), E.IdCidade, COALESCE(E.CEP, ''), "
               "COALESCE(E.Endereco, ''), COALESCE(E.Numero, ''), COALESCE(E.Complemento, ''), "
               "COALESCE(E.Bairro, ''), COALESCE(E.Email, ''), COALESCE(E.Fone, ''), COALESCE(P.indIEDest, '') "
               "FROM TGerPessoa P "
               "JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 ORDER BY P.IdPessoa",
               // A registration given makes a contributor (stored "1"),
               // even the exempt one's and the invalid one's. A natural
               // person's identity document is its RGIE; a blank
               // complement is "..."; the house number the street's digits.
               {{"200", "MARIA AVILA", "MARIAZINHA", "F", "12345678909", "12345678", "SSP/MT", "Boa pagadora",
                 "PEDRO", "66988881111", "4001", "78.550-100", "RUA SAO BENTO 45 FUNDOS", "45", "...", "Centro",
                 "maria@exemplo.com.br", "6635311111", "1"},
                // An invalid registration is dropped but counts as given;
                // no city code: the city of IBGE 5100250.
                {"201", "MERCADO BOA VISTA LTDA", "MERCADAO", "J", "11222333000181", "", "/", "", "", "", "4002", "",
                 "AVENIDA BRASIL", "S/N", "Loja 1", "Vila Nova", "", "", "1"},
                {"202", "CLIENTE INSCRITO", "", "J", "44555666000199", "00130000019", "/", "", "", "", "4001", "",
                 "RUA 1", "1", "...", "", "", "", "1"}}},
              {"SELECT F.IdPessoa, COALESCE(F.FiliacaoPai, ''), COALESCE(F.FiliacaoMae, '') FROM TGerPessoaFisica F "
               "ORDER BY 1",
               {{"200", "Antônio Ávila", "Joana Ávila"}}}}},
            {"Contas a Receber", 3, 3, {}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, COALESCE(D.Complemento, ''), CAST(CAST(D.Emissao AS DATE) AS "
               "VARCHAR(10)), CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.ValorBaixado * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT), COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') "
               "FROM TRecDocumento D JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento, P.Vencimento",
               // Amounts of five decimals rounded once; "2A" is instalment 1
               // and a missing count 1; the title of CodCliente 0 is not
               // offered.
               {{"200", "5001", "Venda a prazo, parcela 1", "2024-02-29", "1501235", "IMP", "2", "1", "2024-03-31",
                 "0", "1501235", ""},
                {"200", "5001", "", "2024-02-29", "1498766", "IMP", "1", "1", "2024-04-30", "500000", "998766",
                 "2024-04-01"},
                {"201", "5003", "", "1999-12-31", "1", "IMP", "1", "1", "2099-12-31", "0", "1", ""}}}}},
            {"Contas a Pagar", 3, 3, {}, {{"TPAGDOCUMENTO", 3}, {"TPAGPARCELA", 5}, {"TREGREGISTRO", 2}},
             {{"SELECT D.IdFornecedor, D.IdTipo, D.Documento, COALESCE(D.Complemento, ''), "
               "CAST(D.Emissao AS VARCHAR(10)), CAST(D.Valor * 10000 AS BIGINT), D.Origem, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.ValorBaixado * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT) FROM TPagDocumento D JOIN TPagParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.IdFornecedor, P.Vencimento",
               // What was paid is written as the settled instalment the
               // payable keeps of its paid part; the pending value is the
               // value less that, to two decimals.
               {{"10", "3", "CH-1", "CHEQUE PRE-DATADO", "2024-01-05", "1000000", "IMP", "", "300000", "0"},
                {"10", "3", "CH-1", "CHEQUE PRE-DATADO", "2024-01-05", "1000000", "IMP", "2024-02-05", "0", "700000"},
                {"11", "2", "BL-2", "", "2024-01-06", "2001235", "IMP", "2024-02-06", "0", "2001200"},
                {"12", "1", "", "", "2000-01-10", "505000", "IMP", "", "500000", "0"},
                {"12", "1", "", "", "2000-01-10", "505000", "IMP", "2099-12-31", "0", "5000"}}}}},
        };
    }
    Conformidade::TPeculiaridade NaoPergunta() const override {
        return {true, "the driver connects with its own settings and shows no dialog"};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores" || importacao == "Produtos" || importacao == "Clientes") {
            return {true, "the rows keep their Sete codes as ids: written again over themselves"};
        }
        return {true, "open titles carry no key of the source: each import adds them again"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERCIDADE") {
            return {true, "a city the suppliers made stays: the clean-up deletes suppliers"};
        }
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
        if (importacao == "Produtos" && tabela == "TESTSUBGRUPO") {
            return {true, "the product groups are copied as sub-groups before the first product"};
        }
        return {};
    }
};

const TContextoSeteODBC Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(SeteODBC, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

// The open totals of the target are the fixture's to the cent: the
// receivables' balances (CodCliente above 0) and the payables' values less
// what was paid, each payable to two decimals.
TEST(SeteODBC, TheOpenTotalsAreTheSourcesToTheCent) {
    if (std::string motivo = OrigemODBC::SemDriver(); !motivo.empty()) {
        GTEST_SKIP() << motivo;
    }
    UParametrosVdr::Reinicia();
    TestSupport::TempDir pasta;
    OrigemODBC::CriaOrigem(CredenciaisSeteODBCPadrao.DSN, Script);
    TestSupport::TargetDatabase destino(Semente());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    TDrivers drivers;
    drivers.Registra("Sete", ClasseDriver<TDriverSeteSistemasODBC>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    TotaisEmAberto::TTotais totais = TotaisEmAberto::ImportaETotaliza(
        destino, pasta.File("importacao.log"), {"Fornecedores", "Clientes", "Contas a Receber", "Contas a Pagar"});
    drivers.Limpa();
    // 150.12345 + 99.87655 + 0.00005; 70.00 + 200.12 + 0.50.
    EXPECT_EQ(totais.Receber, "250.00");
    EXPECT_EQ(totais.Pagar, "270.62");
}

TEST(SeteODBC, TheStateRegistrationKeptIsAValidOneOrTheExemption) {
    const struct {
        const char* Inscricao;
        const char* UF;
        const char* Guardada;
    } casos[] = {
        {"ISENTO", "MT", "ISENTO"},
        {" isenta ", "SP", "isenta"},
        {"0013000001-9", "MT", "00130000019"},
        {"0013000001-8", "MT", ""},  // a wrong check digit
        {"0013000001-9", "SP", ""},  // not a registration of that state
        {"", "MT", ""},
        {"123", "", ""},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(NormalizaIESete(caso.Inscricao, caso.UF), caso.Guardada) << caso.Inscricao << " " << caso.UF;
    }
}

// The data source, user and password: the ini's section over the
// defaults, the secret store's password over the ini's.
TEST(SeteODBC, ConnectionSettings) {
    TestSupport::TempDir pasta;
    struct TCaso {
        const char* Nome;
        const char* Ini;
        const char* Guardada;  // nullptr: the store keeps none
        TCredenciaisODBC Esperadas;
    } casos[] = {
        {"defaults", "", nullptr, {"li3liande", "ony", "kvb"}},
        {"the section", "[SeteODBC]\r\nDSN=loja\r\nUsuario=caixa\r\nSenha=s1\r\n", nullptr, {"loja", "caixa", "s1"}},
        {"the store's password", "[SeteODBC]\r\nSenha=s1\r\n", "s2", {"li3liande", "ony", "s2"}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TCredenciaisODBC lidas = LeConfiguracao(
            pasta.Path().string(), caso.Ini, "SeteODBC", caso.Guardada, [](const TIniFile& ini, ISecretStore& cofre) {
                return UCredenciaisODBC::Le(TDriverSeteSistemasODBC::Secao, CredenciaisSeteODBCPadrao, &ini, cofre);
            });
        EXPECT_EQ(lidas.DSN, caso.Esperadas.DSN);
        EXPECT_EQ(lidas.Usuario, caso.Esperadas.Usuario);
        EXPECT_EQ(lidas.Senha, caso.Esperadas.Senha);
    }
}
