// The Bom Controle exports migrated without a window: the driver asks for
// the folder, checks and copies the three files into "_vorn_vdr" in the
// ANSI code page with their schema.ini, and offers clients, suppliers and
// products, read by column position. The fixture is the demo folder's
// (tests/fixtures/bomcontrole) with the rows a damaged export adds. The
// driver passes the conformance suite.
#include "converter/sources/servers/UDriverBomControle.h"

#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UBomControleComum.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/OdbcIni.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using EngineTest::ReadFile;
using namespace UDriverBomControle;

namespace {

// The user's ODBC data sources in a file of the test's own.
void OdbcIniEm(const std::string& pasta) {
    std::string ini = pasta + "/odbc.ini";
    std::ofstream(ini).close();
    setenv("ODBCINI", ini.c_str(), 1);
}

void Acrescenta(const std::string& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary | std::ios::app) << texto;
}

// The demo folder's exports, copied, with what a damaged export adds to the
// products: a price that is no number, an id given twice and a last line
// cut short (no line break, columns missing).
std::string CopiaExportacao(const std::string& pasta) {
    std::string destino = pasta + "/exportacao";
    fs::create_directories(destino);
    for (const char* nome : {"clientes.csv", "fornecedores.csv", "produtos.csv"}) {
        fs::copy_file(TestSupport::FixturePath(std::string("bomcontrole/") + nome), destino + "/" + nome);
    }
    Acrescenta(destino + "/produtos.csv",
               "33,BRQ-033,Bola de Futebol,UN,abc,Não,Sim,0,,9506.62.00,,0 - Nacional,,0.45,49.90,30,,,Não,5\r\n"
               "14,MAC-014B,Macarrão Parafuso 500g,PCT,3.45,Não,Sim,0,,1902.19.00,,0 - Nacional,,0.5,4.99,30,,,Não,10\r\n"
               "34,PAR-034,Parafuso Sextavado 1/4,UN,0.15");
    return destino;
}

// The group and sub-group 1 an ERP database holds from its installation,
// where the products of a source without groups go.
void GrupoGeral() {
    auto grupo = UGrupoProdutoVorn::TGrupo::Create();
    grupo->IdGrupo = 1;
    grupo->Descricao = "GERAL";
    grupo->Save();
    auto subGrupo = UGrupoProdutoVorn::TSubGrupo::Create();
    subGrupo->IdSubGrupo = 1;
    subGrupo->IdGrupo = 1;
    subGrupo->Descricao = "GERAL";
    subGrupo->Save();
}

class TContextoBomControle : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "BomControle"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverBomControle>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        respostas.Pasta = CopiaExportacao(pasta);
        GrupoGeral();
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // The second José da Silva repeats the first one's CPF.
            {"Clientes", 30, 29, {"Cliente: 0 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 29}, {"TRECCLIENTEEMPRESA", 29}, {"TRECCLIENTEENDERECO", 29}, {"TGERPESSOAFISICA", 16}},
             {{"SELECT P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, P.indIEDest, P.InscMunicipal, P.Contato, "
               "P.ContatoFone, E.IdCidade, E.Endereco, E.Numero, E.Bairro, E.Complemento, E.Email FROM TGerPessoa P "
               "JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 WHERE P.CPFCNPJ IN ('78778932807', '74852605000147', '44232322000131', "
               "'08183658000198', '24159206654', '57746370691') ORDER BY P.CPFCNPJ",
               {{"MADEIREIRA VARZEA GRANDE LTDA", "MADEIREIRA VG", "J", "08183658000198", "", "9", "", "OSMAR",
                 "6536821212", "3998", "AVENIDA DA FEB", "4500", "PONTE NOVA", "NÃO INFORMADO",
                 "osmar@madeireiravg.com.br"},
                {"?UKASZ WOJCIK", "CAFE KRAKOW", "F", "24159206654", "", "9", "", "", "66999887766", "4001",
                 "RUA ?RSEG", "12", "BOSQUE", "NÃO INFORMADO", ""},
                {"DISTRIBUIDORA TELES PIRES S/A", "TELES PIRES", "J", "44232322000131", "", "9", "998877", "ROGERIO",
                 "6635214400", "4002", "RUA DOS IPES", "88", "JARDIM PARAISO", "GALPAO 3", ""},
                {"BAR DO TIAO", "BAR DO TIAO", "F", "57746370691", "", "9", "", "SEBASTIAO", "", "3998",
                 "TRAVESSA MARECHAL RONDON", "s/n", "PORTO", "CASA\r\nFUNDOS", ""},
                {"COMERCIAL ARAGUAIA LTDA", "MERCADO ARAGUAIA", "J", "74852605000147", "00748526056", "1", "12345",
                 "MARCIA REZENDE", "6635312200", "4001", "AVENIDA DAS EMBAUBAS", "1500", "SETOR COMERCIAL",
                 "NÃO INFORMADO", "compras@araguaia.com.br"},
                {"JOSE DA SILVA", "ZE DO ACOUGUE", "F", "78778932807", "", "9", "", "JOSE", "65999990001", "3998",
                 "RUA SAO JOAO", "123", "CENTRO SUL", "APTO 2", "jose.silva@exemplo.com.br"}}}}},
            // Every supplier is new: the export gives no code the target keeps.
            {"Fornecedores", 20, 20, {}, {{"TPAGFORNECEDOR", 20}},
             {{"SELECT NOME, FANTASIA, TIPO, CPFCNPJ, RGIE, USUARIO, STATUS, CONTATO, CONTATOFONE, FONE, OBS, "
               "ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CEP, IDCIDADE, EMAIL FROM TPagFornecedor "
               "WHERE CPFCNPJ IN ('38823384000115', '93787857000184', '27847763796', '80784863000136', "
               "'93330376000145') ORDER BY CPFCNPJ",
               {{"JOSUE RIBEIRO (PRODUTOR RURAL)", "SITIO BOA ESPERANCA", "F", "27847763796", "13.123.456-7",
                 "IMPLANTACAO", "A", "JOSUE", "", "", "Hortaliças \"orgânicas\"\r\n", "ESTRADA VICINAL 5", "S/N",
                 "NÃO INFORMADO", "ZONA RURAL", "78890000", "4003", ""},
                {"ATACADAO CENTRO-OESTE LTDA", "ATACADAO CO", "J", "38823384000115", "00388233842", "IMPLANTACAO",
                 "A", "RENATA LOPES", "6536611000", "6536611000", "Entrega às terças\r\n",
                 "AVENIDA FERNANDO CORREA DA COSTA", "5000", "NÃO INFORMADO", "COXIPO", "78080000", "3998",
                 "vendas@atacadaoco.com.br"},
                {"EMBALAGENS CUIABA LTDA", "EMBALAGENS CUIABA LTDA", "J", "80784863000136", "", "IMPLANTACAO", "A",
                 "", "", "", "", "RUA", "S/N", "NÃO INFORMADO", "", "78005000", "3998", ""},
                {"DISTRIBUIDORA NORTE", "DISTRIBUIDORA NORTE", "J", "93330376000145", "", "IMPLANTACAO", "A", "",
                 "6635316600", "6635316600", "", "AVENIDA DOS JACARANDAS", "1234", "NÃO INFORMADO", "CENTRO",
                 "78550000", "4001", ""},
                {"BEBIDAS AMAZONIA DISTRIBUIDORA S/A", "AMAZONIA BEBIDAS", "J", "93787857000184", "ISENTO",
                 "IMPLANTACAO", "I", "FABIO", "6635217700", "6635217700", "Bloqueado por\r\natraso na entrega\r\n",
                 "RUA DAS SERINGUEIRAS", "10", "GALPAO 1, DOCA 4", "DISTRITO INDUSTRIAL", "78580000", "4002",
                 "pedidos@amazoniabebidas.com.br"}}}}},
            // The price that is no number and the second product 14 are
            // refused; the line cut short is a product without price or
            // stock.
            {"Produtos", 35, 33,
             {"Valor numerico invalido no arquivo do Bom Controle: \"abc\"", "Produto: 14 Mensagem: "},
             {{"TESTPRODUTO", 33}, {"TESTPRODUTOEMPRESA", 33}, {"TESTPRODUTOESTOQUE", 29}, {"TESTPRODUTOMOVIMENTO", 29}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Matricula, CodReferencia, DescComum, CodNCM, CodCEST, "
               "CAST(Fabrica_Atual * 100 AS INTEGER), CAST(Nota_Atual * 100 AS INTEGER), "
               "CAST(Reposicao_Atual * 100 AS INTEGER), CAST(VarejoPreco * 100 AS INTEGER), "
               "CAST(PesoBruto * 1000 AS INTEGER), CAST(PesoLiquido * 1000 AS INTEGER), ControlaLote, Nacional, "
               "Ativo, UnidadeMedida, Embalagem, IdSubGrupo FROM TEstProduto WHERE IdProduto IN (2, 3, 4, 6, 8, 9, 12, 29, 32, 34) "
               "ORDER BY IdProduto",
               {{"2", "2", "FEI-002", "FEI-002", "Feijão Carioca 1kg", "07133319", "", "635", "635", "635", "949",
                 "1000", "1000", "N", "S", "S", "UN", "UN", "1"},
                {"3", "3", "ACU-003", "ACU-003", "Açúcar Cristal 2kg", "17019900", "", "710", "710", "710", "1099",
                 "2000", "2000", "N", "S", "S", "UN", "UN", "1"},
                {"4", "4", "OLE-004", "OLE-004", "Óleo de Soja 900ml", "15079011", "1700100", "589", "589", "589",
                 "799", "900", "900", "N", "S", "S", "UN", "UN", "1"},
                {"6", "6", "LEI-006", "LEI-006", "Leite Integral UHT 1L", "04012010", "1701600", "379", "379", "379",
                 "549", "1030", "1030", "S", "S", "S", "CAI", "CAI", "1"},
                {"8", "8", "AZE-008", "AZE-008", "Azeite de Oliva Extra Virgem 500ml", "15092000", "", "123456",
                 "123456", "123456", "159990", "500", "500", "S", "N", "S", "UN", "UN", "1"},
                {"9", "9", "SAB-009", "SAB-009", "Sabão em Pó 1kg", "34022000", "1100100", "980", "980", "980",
                 "1450", "1000", "1000", "N", "S", "N", "UN", "UN", "1"},
                {"12", "12", "CHO-012", "CHO-012", "Chocolate ao Leite 90g", "18063210", "", "310", "310", "310",
                 "529", "90", "90", "S", "N", "S", "UN", "UN", "1"},
                {"29", "29", "VAS-029", "VAS-029", "Vassoura de Pelo", "96039000", "", "900", "900", "900", "1590",
                 "400", "400", "N", "S", "S", "UN", "UN", "1"},
                {"32", "32", "", "", "Sacola Plástica", "39232190", "", "0", "0", "0", "0", "0", "0", "N", "N", "S",
                 "UN", "UN", "1"},
                {"34", "34", "PAR-034", "PAR-034", "Parafuso Sextavado 1/4", "", "", "15", "15", "15", "0", "0",
                 "0", "N", "N", "S", "UN", "UN", "1"}}},
              {"SELECT P.IdProduto, CAST(M.Qtde * 1000 AS INTEGER) FROM TEstProdutoMovimento M JOIN TEstProduto P "
               "ON P.IdProduto = M.IdProduto WHERE P.IdProduto IN (3, 5, 6, 19, 21, 34) ORDER BY 1",
               {{"3", "45500"}, {"21", "12345"}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "the export gives suppliers no code, so each run adds them anew"};
        }
        return {};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows only; the natural-person rows stay"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
};

const TContextoBomControle Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(BomControle, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);
