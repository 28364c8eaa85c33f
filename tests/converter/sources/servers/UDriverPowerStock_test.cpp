// The PowerStock brands, groups (as sub-groups of group 1), products and
// clients migrated from a MariaDB database without a window: barcodes
// built from the source codes, no opening stock, a client's city and CEP
// from its IBGE code. The driver passes the conformance suite on the
// MariaDB test server.
#include "converter/sources/servers/UDriverPowerStock.h"

#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemMariaDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Describes the PowerStock driver to the conformance suite: how its source is prepared, what the
// target holds beforehand, what each import must leave there, and where the driver departs from
// the suite's general rules. PreparaOrigem fills a MariaDB database and hands its connection over
// as the dialog's answer; the rows listed in Importacoes are what the driver must make of that
// data. The departures are declared one by one, each with its reason.
class TContextoPowerStock : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "PowerStock"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverPowerStock>(); }
    std::string SemOrigem() const override { return OrigemMariaDB::SemServidor(); }
    // Client 1 is expected in city 4001 and the sub-groups under group 1, so changing either seed
    // changes the expected rows below.
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Needs a running server, since Servidor() is dereferenced at once. The script is loaded
    // before the configuration is handed over, and both calls use the same server object, so the
    // driver connects where the data was put.
    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        OrigemMariaDB::TServidor servidor = *OrigemMariaDB::Servidor();
        OrigemMariaDB::CriaOrigem(servidor, "powerstock_source.sql");
        respostas.Servidor = OrigemMariaDB::Configuracao(servidor);
    }
    // Brands and sub-groups come before products, which refer to them: product 101 expects
    // sub-group 5 and brand 2. The import names must match those compared in the overrides below.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Money is compared as an integer of ten-thousandths, so 81235 is 8.1235 and -12500 is
        // -1.25. A barcode reads INTERNO when it is 110010, the id padded to six digits and one
        // last digit: 110010000100 plus a digit for product 100. That last digit is compared with
        // itself, so its value is not checked.
        return {
            {"Marcas", 2, 2, {}, {{"TESTMARCA", 2}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Genérica", "IMPLANTACAO"}, {"2", "Nestlé", "IMPLANTACAO"}}}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTSUBGRUPO", 2}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo WHERE IdSubGrupo > 1 ORDER BY 1",
               {{"2", "1", "Bebidas", "IMPORTACAO"}, {"5", "1", "Limpeza ? geral", "IMPORTACAO"}}}}},
            // No stock movement at all.
            {"Produtos", 3, 3, {}, {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}},
             {{"SELECT IdProduto, Descricao, CodReferencia, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, Embalagem, IdSubGrupo, IdMarca, PrecoLivre, COALESCE(CodCEST, ''), "
               "CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Reposicao_MedioAtual * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT), Usuario "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"100", "Refrigerante Guaraná 2L", "100", "INTERNO", "UN", "2", "1", "S", "0300700", "81235",
                 "55000", "55000", "0", "IMPORTACAO"},
                {"101", "Detergente ? neutro", "101", "INTERNO", "CX", "5", "2", "N", "", "0", "0", "0", "0",
                 "IMPORTACAO"},
                {"102", "Brinde", "102", "INTERNO", "PC", "2", "1", "N", "", "0", "-12500", "-12500", "0",
                 "IMPORTACAO"}}},
              {"SELECT CAST(EXTRACT(YEAR FROM DataCadastro) AS INTEGER) FROM TEstProduto WHERE IdProduto = 100",
               {{"2021"}}}}},
            {"Clientes", 3, 3, {}, {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT P.IdPessoa, P.Matricula, P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, COALESCE(P.RGIE, ''), "
               "COALESCE(P.ContatoFone, ''), COALESCE(E.IdCidade, 0), COALESCE(E.CEP, ''), E.Endereco, E.Numero, "
               "COALESCE(E.Complemento, ''), E.Bairro FROM TGerPessoa P JOIN TRecClienteEndereco E "
               "ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 ORDER BY P.IdPessoa",
               // The address's CEP is its city's (the target writes it formatted).
               {{"1", "1", "JOSE DA CONCEICAO", "ZE", "F", "12345678909", "1234567", "6635311000", "4001",
                 "78.550-000", "RUA SAO JOAO", "120", "Casa 2", "JARDIM PARAISO"},
                {"2", "2", "NAO INFORMADO", "MERCADO AVILA", "J", "12345678000195", "", "", "0", "", "AV. BRASIL",
                 "s/n", "", "CENTRO"},
                {"3", "3", "NAO INFORMADO", "", "F", "", "", "", "0", "", "", "S/N", "", ""}}}}},
        };
    }
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "a closed connection dialog starts the driver with no import"};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode (built from its code) the target holds is passed over"};
        }
        return {};
    }
    // Client 3 is such a row: its CPFCNPJ is expected empty.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        return {};
    }
    // Holds whichever import is being cleaned; the table name is compared in upper case, as the
    // row counts above spell it.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        return {};
    }
};

// Lives at namespace scope because the suite keeps its address, not a copy, until the tests run.
const TContextoPowerStock Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(PowerStock, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);
