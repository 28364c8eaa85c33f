// The Totvs exports migrated end to end without a window: eight files, each
// described by a schema.ini section made from its own header line,
// written as Totvs writes them (code page 850, ";" between fields, quotes
// only around a field that needs them, decimal commas, day/month/year
// dates). The driver passes the conformance suite over the eight files in
// one folder; the open totals of payables and receivables are checked
// against the rows' own amounts.
#include "converter/sources/servers/UDriverTotvsCSV.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UContaReceberTotvs.h"
#include "converter/sources/servers/UImportProdutosTotvs.h"
#include "converter/sources/servers/UProdutoTotvs.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "platform/OdbcIni.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ExportacaoCSV;
using EngineTest::ReadFile;

namespace {

// --- the exports ----------------------------------------------------------

const char* const Clientes =
    "Codigo;Nome;NFantasia;CNPJCPF;FisicaJurid;InsEstad;Tipo;DDD;Telefone;Telefone2;CelContato;Contato;Whatsapp;"
    "EmailMarket;Endereco;Complemento;Estado;Municipio;CdMunicipio;Bairro;CEP;EndCobranca;CompEndCob;BairroCobr;"
    "CepdeCobr;MunCobr;UfdeCobr;Observacao;DataNascto;CodMunSIAF\r\n"
    // A natural person: its registration column holds the identity document.
    "101;José Pereira;Zé;529.982.247-25;F;12.345.678-9;C;66;3531-0001;(66) 3531-0002;66 99999-0003;Ana;"
    "(66) 98888-0004;jose@exemplo.com;Rua das Acácias, 100;Casa;MT;Sinop;5107909;Centro;78550-000;"
    "Caixa Postal 5;Fundos;Vila Rica;78000-000;Cuiabá;MT;\"Bom pagador;\r\ncompra à vista\";10/05/1980;9999\r\n"
    // A company with a valid registration; no CEP (the SQL's default).
    "102;\"Mercado \"\"Bom Preço\"\" Ltda\";Bom Preço;11.222.333/0001-81;J;00130000019;C;65;3321-1000;;;;;"
    "contato@bompreco.com;Av. Getúlio Vargas;;MT;Cuiabá;;Centro Norte;;;;;;;;;;\r\n"
    "\r\n"
    // A company whose registration the state refuses.
    "103;Oficina Irmãos;;04.252.011/0001-10;J;123;C;66;3544-0000;;;;;;Rua B;;MT;Sorriso;;Centro;78890-000;;;;;;;"
    ";;\r\n"
    // Twelve digits (still a natural person), an unknown city, no DDD.
    "104;Yıldız ═ Çelik;;1234.5678.9012;F;;C;;3000-0000;;;;;;Rua C;;SP;Cidade Inexistente;;Bairro;01001-000;;;;;;;"
    ";;\r\n"
    // The first client's document again: refused.
    "105;José Pereira (repetido);;52998224725;F;;C;;;;;;;;;;MT;Sinop;;;;;;;;;;;;\r\n"
    // A code that is no number: refused.
    "A12;Cliente Código Ruim;;;F;;C;;;;;;;;;;MT;Sinop;;;;;;;;;;;;\r\n"
    // The last record cut short, without its line break.
    "107;Cliente Final";

// Each row exercises a different fallback. Row 201's street has digits in two places, so its
// number comes out as 15002 (1500, then 2). Row 202 names an unknown city and gets city 3998, the
// id Cuiabá has for client 102; having no digit in its street, it gets S/N. Row 203 stops after
// its name and has no line break, so person type, trade name, CEP and city all have to come from
// defaults.
const char* const Fornecedores =
    "Codigo;RazaoSocial;NFantasia;Endereco;Complemento;Bairro;Estado;CodigoIBGE;Municipio;CEP;Tipo;DDD;Telefone;"
    "CNPJCPF;InsEstad;InsMunicip;Contato;FAX;EmailpNf;Bloqueado\r\n"
    "201;Distribuidora São Jorge Ltda;;Av. Brasil 1500 Sala 2;Bloco A;Jardim América;MT;5107909;Sinop;78.550-000;J;"
    "66;3531-5000;04.252.011/0001-10;13.123.456-7;;João;(66) 3531-5001;NFe@SãoJorge.com.br;N\r\n"
    "202;Maria Fornecedora;Mercearia da Maria;Rua Sem Número;;Centro;MT;;Lugar Nenhum;78000000;F;;;"
    "111.444.777-35;;;;;;N\r\n"
    "\r\n"
    "203;Fornecedor Curto";

// The third name holds the separator itself, so it must be quoted in the file and still arrive as
// the single value "Higiene; Pessoal".
const char* const Classes =
    "IdCategoria;Categoria\r\n"
    "1;Bebidas\r\n"
    "2;Limpeza\r\n"
    "3;\"Higiene; Pessoal\"\r\n";

// Finalidade is given in capitals, in small letters and with an unknown code. The text is stored
// as it came, while the IdTipo worked out from it ignores case: REV gives 1, con gives 2 and XYZ
// gives 127.
const char* const Grupos =
    "IdGrupo;Grupo;Finalidade\r\n"
    "1;Mercearia;REV\r\n"
    "2;Uso e consumo;con\r\n"
    "3;Outros;XYZ\r\n";

// These are all the sub-groups the target receives from the exports. The product P004 points at
// 99, so adding a sub-group 99 here would stop that row from being refused.
const char* const SubGrupos =
    "IdGrupo;IdSubGrupo;SubGrupo\r\n"
    "1;10;Cereais\r\n"
    "1;11;Óleos\r\n"
    "2;20;Limpeza\r\n";

// Five lines make four distinct rows, of which three are written. P001 has stock 25,5 and gets
// both a movement and a stock row. P002 has no stock and a blank address, so it gets neither. P003
// has -3, which makes no movement, but its address A-1 still gives it a stock row at 0. That is
// how the expected counts of one movement and two stock rows come about.
const char* const Produtos =
    "IdCategoria;Categoria;IdGrupo;Grupo;IdSubGrupo;SubGrupo;Finalidade;CodProduto;DescricaoProduto;Marca;CodNCM;"
    "Endereco;Peso;SldAtual;VlrUnitario\r\n"
    "1;Bebidas;1;Mercearia;10;Cereais;REV;P001;Arroz Agulhinha 5kg;Tio;1006.30.21;PRATELEIRA 12B;5,000;25,5;24,90\r\n"
    "1;Bebidas;1;Mercearia;11;Óleos;REV;P002;Óleo de Soja 900ml;Soya;1507.90.11;   ;0,9;0;7,49\r\n"
    // The first line repeated: DISTINCT keeps one.
    "1;Bebidas;1;Mercearia;10;Cereais;REV;P001;Arroz Agulhinha 5kg;Tio;1006.30.21;PRATELEIRA 12B;5,000;25,5;24,90\r\n"
    "2;Limpeza;2;Uso e consumo;20;Limpeza;CON;P003;\"Detergente \"\"Limpo\"\"; 500ml\";Ype;3402.20.00;A-1;0,5;-3;"
    "2,99\r\n"
    // A sub-group the target does not have: refused.
    "2;Limpeza;2;Uso e consumo;99;Nenhum;CON;P004;Produto sem subgrupo;;;;1;1;1\r\n";

// DDD and Telefone end up joined as digits in the document's Complemento: 66 and 3531-5000 give
// 6635315000. totalAberto also reads this text with a plain split, so keep its fields free of
// quotes and of separators inside a value, and end the last row with a line break.
const char* const Pagar =
    "Fornecedor;Numero;Vencto;Nome;VlrOrig;VlrSaldo;DDD;Telefone\r\n"
    "201;NF 1001/1;15/03/2024;Distribuidora São Jorge;1.234,56;1.234,56;66;3531-5000\r\n"
    "202;NF 77;31/03/2024;Maria;500,00;500,00;;\r\n"
    // A due date and an amount that cannot be read: refused.
    "201;DUP 9;31/13/2024;Distribuidora São Jorge;10,00;10,00;;\r\n"
    "201;DUP 10;10/04/2024;Distribuidora São Jorge;dez reais;10,00;;\r\n";

// The columns stand in another order than in the payables: client 1, balance 3, due date 4,
// counted from 0. Callers of totalAberto pass these positions, so moving a column here means
// changing them there. The plain split applies here too, so no quoted fields, and a line break
// after the last row.
const char* const Receber =
    "Titulo;CodCliente;Cliente;Saldo;DataVencimento;Vendedor;Email\r\n"
    "T-1;101;José Pereira;150,00;15/03/2024;Carlos;\r\n"
    "T-2;102;Mercado Bom Preço;1.000,50;31/03/2024;;\r\n"
    // A client the import did not bring.
    "T-3;999;Desconhecido;80,00;10/04/2024;;\r\n"
    "T-4;101;José Pereira;20,00;sem data;;\r\n";

// The eight files in the driver's order.
const std::vector<std::pair<std::string, const char*>> Arquivos = {
    {"Clientes", Clientes}, {"Fornecedores", Fornecedores}, {"Classe", Classes},       {"Grupo", Grupos},
    {"SubGrupo", SubGrupos}, {"Produtos", Produtos},        {"Contas_a_Pagar", Pagar}, {"ContasaReceber", Receber}};

// Each file is named after its title, and the same title is the key under which the driver's
// question finds its answer. Erasing a key afterwards therefore works as a cancelled question,
// while the file itself stays in the folder.
void CriaExportacoes(const std::string& pasta, TRespostasOrigem& respostas) {
    for (const auto& [nome, texto] : Arquivos) {
        // The text goes through Oem850 before it is written because the section made for each file
        // declares CharacterSet=OEM; the bytes and that declaration have to agree for accented
        // names to survive.
        Grava(pasta + "/" + nome + ".csv", Oem850(texto));
        respostas.ArquivoPorTitulo[nome] = pasta + "/" + nome + ".csv";
    }
}

// --- what the exports' rows come to, computed apart from the readers -----------

// "1.234,56" as a number.
double valorBrasileiro(std::string texto) {
    // Thousands dots are dropped and the comma becomes the decimal point: "1.234,56" turns into
    // "1234.56". stod throws on text that does not start as a number, so the caller tests the
    // amount before coming here.
    std::string numero;
    for (char c : texto) {
        if (c == ',') {
            numero += '.';
        } else if (c != '.') {
            numero += c;
        }
    }
    return std::stod(numero);
}

// The amounts of the rows that are written: those with a readable date and
// amount and, given a client column, whose client the target holds
// (noDestino of the column's text; a receivable of any other is refused).
double totalAberto(const char* arquivo, size_t colunaValor, size_t colunaData,
                   const std::function<bool(const std::string&)>& noDestino = {}, size_t colunaCliente = 0) {
    double total = 0;
    std::string texto = arquivo;
    // Skips the header line. The + 2 steps over the two characters of the line break, here and at
    // each row.
    size_t pos = texto.find("\r\n") + 2;
    while (pos < texto.size()) {
        // Each row must end in a line break: the loop moves on from the position found here, and
        // it stops only when that position reaches the end of the text.
        size_t fim = texto.find("\r\n", pos);
        std::string linha = texto.substr(pos, fim - pos);
        pos = fim + 2;
        std::vector<std::string> campos;
        // Splits at every separator and keeps empty fields, so column positions hold even for a
        // row ending in ";;". For the last field ponto is npos and the length asked for is huge;
        // substr cuts it at the end of the line.
        for (size_t inicio = 0;;) {
            size_t ponto = linha.find(';', inicio);
            campos.push_back(linha.substr(inicio, ponto - inicio));
            if (ponto == std::string::npos) {
                break;
            }
            inicio = ponto + 1;
        }
        const std::string& data = campos[colunaData];
        const std::string& valor = campos[colunaValor];
        // The length is tested first so that stoi sees only text shaped like a date: "sem data"
        // has 8 characters and stops there, where its "da" would make stoi throw. "31/13/2024"
        // passes the length but fails on month 13. The day is not checked, so a row such as 31/02
        // would count as readable.
        bool dataLegivel = data.size() == 10 && std::stoi(data.substr(3, 2)) <= 12;
        // An amount counts as readable when its first character is a digit. "dez reais" and an
        // empty field both fail; a negative amount would fail too.
        bool valorLegivel = valor.find_first_of("0123456789") == 0;
        // An empty noDestino means no client check, as for payables. It is asked last, so only
        // rows that are otherwise readable cost a query.
        if (dataLegivel && valorLegivel && (!noDestino || noDestino(campos[colunaCliente]))) {
            total += valorBrasileiro(valor);
        }
    }
    return total;
}

// --- the conformance context -----------------------------------------------

class TContextoTotvs : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Totvs"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverTotvsCSV>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        CriaExportacoes(pasta, respostas);
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        // Among the clients written, 107 is the one this concerns: its record ends after the name,
        // so its CPFCNPJ is empty.
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "a supplier is written again over its own id"};
        }
        // The header of the product export has no barcode column, so nothing in the file could
        // match a product to the one written before.
        if (importacao == "Produtos") {
            return {true, "a product without a barcode is written again under the next free id"};
        }
        return {true, "payables and receivables are written again as new documents"};
    }
    // Only the table decides; the import's name is ignored. Tables are compared by their exact
    // name in capitals, and an empty result means that no exception is claimed for the table.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
    // Each entry gives the import's name, the rows read, the rows written, the refusal messages,
    // the row count per table, and queries with the exact rows they must return. Read minus
    // written equals the number of messages: 7 - 5 = 2 for clients, 4 - 3 = 1 for products. The
    // queries sort their rows and cast or scale amounts (24,90 is checked as 2490), so everything
    // compares as text without rounding. Changing a row in the exports above usually means
    // changing several of these values.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // The repeated document and the code that is no number are
            // refused. The builder writes double quotes as blanks; letters
            // Windows-1252 lacks become blanks too.
            {"Clientes", 7, 5,
             {"Cliente: 105 Mensagem: Cliente já cadastrado !!!",
              "Cliente: 0 Mensagem: Não foi possível converter variante do tipo (String) para o tipo (Int64)"},
             {{"TGERPESSOA", 5}, {"TRECCLIENTEEMPRESA", 5}, {"TRECCLIENTEENDERECO", 10}},
             {{"SELECT IdPessoa, Nome, Fantasia, CPFCNPJ, Pessoa, RGIE, Contato, ContatoFone, "
               "CAST(Obs AS VARCHAR(200)) FROM TGerPessoa ORDER BY IdPessoa",
               {{"101", "JOSE PEREIRA", "ZE", "52998224725", "F", "123456789", "Ana", "6635310002",
                 "Bom pagador;\r\ncompra à vista"},
                {"102", "MERCADO  BOM PRECO  LTDA", "BOM PRECO", "11222333000181", "J", "00130000019", "", "", ""},
                {"103", "OFICINA IRMAOS", "", "04252011000110", "J", "", "", "", ""},
                {"104", "Y LD Z   CELIK", "", "123456789012", "F", "", "", "", ""},
                {"107", "CLIENTE FINAL", "", "", "F", "", "", "", ""}}},
              {"SELECT IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, COALESCE(IdCidade, 0), CEP, Fone, "
               "Celular, COALESCE(Email, '') FROM TRecClienteEndereco ORDER BY IdCliente, Tipo",
               // The billing address shares the main one's city, CEP and
               // phones; a missing CEP is the SQL's 78580000.
               {{"101", "1", "RUA DAS ACACIAS, 100", "S/N", "Casa", "CENTRO", "4001", "78.550-000", "6635310001",
                 "66988880004", "jose@exemplo.com"},
                {"101", "4", "CAIXA POSTAL 5", "S/N", "Fundos", "VILA RICA", "4001", "78.550-000", "6635310001",
                 "66988880004", ""},
                {"102", "1", "AV. GETULIO VARGAS", "S/N", "", "CENTRO NORTE", "3998", "78.580-000", "6533211000", "",
                 "contato@bompreco.com"},
                {"102", "4", "", "S/N", "", "", "3998", "78.580-000", "6533211000", "", ""},
                {"103", "1", "RUA B", "S/N", "", "CENTRO", "4003", "78.890-000", "6635440000", "", ""},
                {"103", "4", "", "S/N", "", "", "4003", "78.890-000", "6635440000", "", ""},
                {"104", "1", "RUA C", "S/N", "", "BAIRRO", "3998", "01.001-000", "", "", ""},
                {"104", "4", "", "S/N", "", "", "3998", "01.001-000", "", "", ""},
                {"107", "1", "", "S/N", "", "", "3998", "78.580-000", "", "", ""},
                {"107", "4", "", "S/N", "", "", "3998", "78.580-000", "", "", ""}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Usuario, Contato, ContatoFone, Fone, Status, "
               "Endereco, Numero, Bairro, CEP, Fax, Email, COALESCE(IdCidade, 0) FROM TPagFornecedor "
               "ORDER BY IdFornecedor",
               // The number is the street's digits; no trade name gives the
               // name; no CEP gives the city's.
               {{"201", "J", "DISTRIBUIDORA SAO JORGE LTDA", "DISTRIBUIDORA SAO JORGE LTDA", "04252011000110",
                 "13.123.456-7", "IMPLANTACAO", "JOAO", "6635315000", "6635315000", "A", "AV. BRASIL 1500 SALA 2",
                 "15002", "Jardim America", "78550000", "6635315001", "nfe@saojorge.com.br", "4001"},
                {"202", "F", "MARIA FORNECEDORA", "MERCEARIA DA MARIA", "11144477735", "", "IMPLANTACAO", "", "", "",
                 "A", "RUA SEM NUMERO", "S/N", "Centro", "78000000", "", "", "3998"},
                {"203", "F", "FORNECEDOR CURTO", "FORNECEDOR CURTO", "", "", "IMPLANTACAO", "", "", "", "A", "", "S/N",
                 "", "78005000", "", "", "3998"}}}}},
            {"Classes", 3, 3, {}, {{"TESTCLASSE", 3}},
             {{"SELECT IdClasse, Descricao FROM TEstClasse ORDER BY IdClasse",
               {{"1", "Bebidas"}, {"2", "Limpeza"}, {"3", "Higiene; Pessoal"}}}}},
            {"Grupos", 3, 3, {}, {{"TESTGRUPO", 3}},
             {{"SELECT IdGrupo, Descricao, Tipo, IdTipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "Mercearia", "REV", "1", "IMPLANTACAO"},
                {"2", "Uso e consumo", "con", "2", "IMPLANTACAO"},
                {"3", "Outros", "XYZ", "127", "IMPLANTACAO"}}}}},
            {"Sub-Grupos", 3, 3, {}, {{"TESTSUBGRUPO", 3}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"10", "1", "Cereais"}, {"11", "1", "Óleos"}, {"20", "2", "Limpeza"}}}}},
            // The repeated line is read once; the missing sub-group is refused.
            // Stock only above 0; the storage address where the row has one.
            {"Produtos", 4, 3, {"Produto: 4 Mensagem: Violação da Chave Estrangeira TESTPRODUTO_FK_SUBGRUPO"},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT Matricula, Descricao, CAST(PrecoVenda * 100 AS INTEGER), COALESCE(CodNCM, ''), "
               "CAST(PesoLiquido * 1000 AS INTEGER), IdSubGrupo, IdClasse FROM TEstProduto ORDER BY Matricula",
               {{"P001", "Arroz Agulhinha 5kg", "2490", "10063021", "5000", "10", "1"},
                {"P002", "Óleo de Soja 900ml", "749", "15079011", "900", "11", "1"},
                {"P003", "Detergente  Limpo ; 500ml", "299", "34022000", "500", "20", "2"}}},
              {"SELECT P.Matricula, E.IdAlmox, CAST(E.EstDisponivel * 10 AS INTEGER), COALESCE(E.Endereco, '') "
               "FROM TEstProdutoEstoque E JOIN TEstProduto P ON P.IdProduto = E.IdProdutoPrincipal "
               "ORDER BY P.Matricula, E.IdAlmox",
               {{"P001", "1", "255", "PRATELEIRA"}, {"P003", "1", "0", "A-1"}}}}},
            // Issued a month before due (the last of February for the 31st of
            // March); the unreadable date and amount are refused.
            {"Contas a Pagar", 4, 2,
             {"Lancamento: 0 Mensagem: \"31/13/2024\" não é uma data válida",
              "Lancamento: 0 Mensagem: \"dez reais\" não é um valor válido"},
             {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 2}},
             {{"SELECT D.IdFornecedor, D.Documento, D.Complemento, CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), D.Origem, D.IdTipo, P.Parcela, CAST(P.Vencimento AS DATE), "
               "CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)) FROM TPagDocumento D "
               "JOIN TPagParcela P ON P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {{"201", "NF 1001/1", "6635315000", "15/02/2024", "1234.5600", "IMP", "1", "1", "15/03/2024",
                 "1234.5600", "1234.5600"},
                {"202", "NF 77", "", "29/02/2024", "500.0000", "IMP", "1", "1", "31/03/2024", "500.0000",
                 "500.0000"}}}}},
            // A client the target lacks (999) and the unreadable date are
            // refused.
            {"Contas a Receber", 4, 2,
             {"Cliente: 999 Mensagem: Cliente 999 não encontrado!", "Cliente: 0 Mensagem: \"sem data\" não é uma data válida"},
             {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 2}},
             {{"SELECT D.IdCliente, D.Documento, CAST(D.Emissao AS DATE), CAST(D.Valor AS VARCHAR(30)), D.Origem, "
               "P.Parcela, CAST(P.Vencimento AS DATE), CAST(P.Valor AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)), P.IdTipoDocumento, P.IdCliente FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {{"101", "T-1", "15/02/2024", "150.0000", "IMP", "1", "15/03/2024", "150.0000", "150.0000", "1", "101"},
                {"102", "T-2", "29/02/2024", "1000.5000", "IMP", "1", "31/03/2024", "1000.5000", "1000.5000", "1",
                 "102"}}}}},
        };
    }
};

// The suite receives the address of this object, so it has to live as long as the test program; a
// temporary or a local would be gone by the time the tests run.
const TContextoTotvs Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Totvs, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// A test first writes its exports, then calls Inicia, then opens or imports by name; Implementacao
// and Importa work on the DriverAtual that Inicia leaves behind. Tests of the schema alone skip
// Inicia and use a driver of their own.
class DriverTotvsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UParametrosVdr::Reinicia();
        OdbcIniEm(Dir.Path().string());
        // Checks read through a connection of their own, apart from the one the imports write on,
        // so they look at what reached the database.
        Leitura = Destino.OpenSecondConnection();
    }
    void TearDown() override {
        // Tests that never start a driver have nothing to close.
        if (DriverAtual == nullptr) {
            return;
        }
        // The imports' sources are closed here because TearDown runs before the fixture's members
        // are destroyed, while the folder holding the files still exists.
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }
    // Each test works in its own sub-folder, since schema.ini is shared by all files of a folder.
    // The path comes back without a final slash, which is why the tests add "/" when they compare
    // DefaultDir.
    std::string Pasta(const std::string& nome) {
        fs::create_directories(Dir.Path() / nome);
        return (Dir.Path() / nome).string();
    }
    // Activation asks for the files and writes the sections, so the exports and their answers must
    // be in place before this call. Every call registers the class once more, and Count() - 1
    // picks the entry just added, which lets a test start the driver twice. An unanswered question
    // leaves here as an exception.
    void Inicia() {
        Registro.Registra("Totvs (.csv) ", ClasseDriver<TDriverTotvsCSV>());
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    // Looks the import up by its display name in the driver now active. A wrong name raises, so a
    // typing error in a test shows itself at once instead of passing on an empty result.
    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("sem " + nome);
    }
    // Runs one import the way the engine does: open the source, build the routine from the classes
    // the implementation names, then let the importer go through the rows. The importer works on
    // the routine by reference, so rotina has to stay alive until Executa returns.
    TResultadoImportacao Importa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("importacao.log");
        return importador.Executa(dados);
    }
    // Returns the first field of the first row, so the query must give a row; the SUM queries used
    // here do so even over an empty table.
    double Soma(const std::string& sql) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0).AsFloat();
    }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Conformidade::CidadesPadrao()};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    // Declared last, so it is destroyed first: the reading connection is gone before Destino, the
    // database it reads.
    std::unique_ptr<TSQLConnection> Leitura;
};

}  // namespace

TEST_F(DriverTotvsTest, TheEightFilesAreAskedForInOrderEachWithItsSectionDataSourceAndQuery) {
    std::string pasta = Pasta("totvs");
    CriaExportacoes(pasta, Respostas);
    Inicia();
    EXPECT_EQ(Respostas.Perguntas, 8);
    // The answers keep only the latest request, so this looks at the eighth question; the order of
    // the earlier ones shows in the order of the sections below.
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "ContasaReceber");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Arquivo .csv|ContasaReceber.csv");
    std::string schema = ReadFile(pasta + "/schema.ini");
    std::string esperado;
    for (const auto& [nome, texto] : Arquivos) {
        std::string cabecalho = texto;
        // The expected section is made from the header line alone, up to its first line break, in
        // the order of Arquivos.
        esperado += TDriverTotvsCSV::Secao(nome, cabecalho.substr(0, cabecalho.find("\r\n")));
        // Each data source is named after the title plus "CSV", as in ClasseCSV, and points at the
        // folder, not at the file.
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(nome + "CSV", "DefaultDir"), pasta + "/") << nome;
    }
    EXPECT_EQ(schema, esperado);
    // The comparison above builds its expectation with Secao itself, so it would not notice a
    // wrong layout. This one spells out a section literally, including the blank line before the
    // next one.
    EXPECT_NE(schema.find("[Classe.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\n"
                          "CharacterSet=OEM\r\nCol1=IdCategoria Char Width 255\r\n"
                          "Col2=Categoria Char Width 255\r\n\r\n[Grupo.csv]"),
              std::string::npos);
    // Import names are not the file titles: the file Classe feeds "Classes", and Contas_a_Pagar
    // feeds "Contas a Pagar".
    const std::vector<std::string> nomes = {"Clientes", "Fornecedores", "Classes", "Grupos",
                                            "Sub-Grupos", "Produtos", "Contas a Pagar", "Contas a Receber"};
    // Stops the test on a wrong count, because the loop below indexes the list by position.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), nomes.size());
    for (size_t i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, nomes[i]);
    }
    EXPECT_EQ(Implementacao("Produtos").ClasseRotina, TImportProdutosTotvs::ClassInfo());
    EXPECT_EQ(DriverAtual->GetNome(), "TotvsCSV");

    // Run twice on the same folder, each file's section is appended again.
    Inicia();
    EXPECT_EQ(ReadFile(pasta + "/schema.ini"), esperado + esperado);
    // Reading still works with every section present twice. Seven records means that the blank
    // line is not counted and that the cut-off last one is.
    EXPECT_EQ(Implementacao("Clientes").Abre().RecordCount(), 7);
}

TEST_F(DriverTotvsTest, TheOpenTotalsAreTheRowsOwnAmounts) {
    std::string pasta = Pasta("totais");
    CriaExportacoes(pasta, Respostas);
    Inicia();
    // Clients go before receivables, because a receivable whose client is missing from the target
    // is refused. The question to the target below also relies on the clients being there already.
    for (const char* nome : {"Clientes", "Fornecedores", "Contas a Pagar", "Contas a Receber"}) {
        Importa(nome);
    }
    // Asks the target itself instead of listing the accepted clients, so the expected total
    // follows what the client import really wrote. The code must be a number, as every CodCliente
    // in the receivables is.
    const auto clienteNoDestino = [&](const std::string& codigo) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText("SELECT COUNT(*) FROM TGerPessoa WHERE IdPessoa = :IdPessoa");
        q.ParamByName("IdPessoa").SetAsInteger(std::stoi(codigo));
        q.Open();
        return q.Fields(0).AsInteger() > 0;
    };
    // Column 4 is VlrOrig and column 2 the due date. The choice matters for DUP 10: its VlrOrig is
    // "dez reais" but its VlrSaldo is 10,00, so adding up column 5 would count a row that the
    // import refuses.
    double pagar = totalAberto(Pagar, 4, 2);
    // Client 999 is not in the target: its receivable is refused.
    double receber = totalAberto(Receber, 3, 4, clienteNoDestino, 1);
    // Fixed figures keep the helper honest: 1234.56 + 500.00 = 1734.56 for payables, and 150.00 +
    // 1000.50 = 1150.50 for receivables. Without them a helper that skipped every row could agree
    // with an empty target.
    EXPECT_NEAR(pagar, 1734.56, 0.001);
    EXPECT_NEAR(receber, 1150.50, 0.001);
    // The target shows amounts with four decimals; the tolerance is half of the last one, so a
    // difference of 0.0001 already fails.
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TPagParcela"), pagar, 0.00005);
    EXPECT_NEAR(Soma("SELECT SUM(Valor) FROM TPagDocumento"), pagar, 0.00005);
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TRecParcela"), receber, 0.00005);
    EXPECT_NEAR(Soma("SELECT SUM(Valor) FROM TRecDocumento"), receber, 0.00005);
    // The instalment takes the client's name as the target has it; a client
    // it lacks gives an empty name (its save then refuses the row).
    EXPECT_EQ(TContaReceberTotvs::BuscaCliente(101), "JOSE PEREIRA");
    EXPECT_EQ(TContaReceberTotvs::BuscaCliente(999), "");
}

TEST_F(DriverTotvsTest, AHeaderGivesTheColumnsAsACommaTextSplitsIt) {
    struct TCaso {
        const char* Cabecalho;
        std::vector<std::string> Nomes;
    };
    // Outside quotes, blanks and tabs separate names just as ";" does, but a run of blanks around
    // a separator adds no empty name. Two separators together, or one at the end, do give an empty
    // name. Inside quotes blanks are kept, and a doubled quote stands for one.
    const TCaso casos[] = {
        // A blank inside a name splits it.
        {"Codigo;Nome;Data Nascto", {"Codigo", "Nome", "Data", "Nascto"}},
        {"", {}},
        {"  A ;B", {"A", "B"}},
        {"A;;B", {"A", "", "B"}},
        {"A;B;", {"A", "B", ""}},
        {"\"Razao Social\";\"Nome \"\"X\"\"\";C", {"Razao Social", "Nome \"X\"", "C"}},
        {"A\tB", {"A", "B"}},
    };
    for (const TCaso& caso : casos) {
        EXPECT_EQ(TDriverTotvsCSV::NomesDoCabecalho(caso.Cabecalho), caso.Nomes) << caso.Cabecalho;
    }
    // A name split at its blank shifts the numbering: the three header fields become four columns,
    // Col1 to Col4.
    EXPECT_EQ(TDriverTotvsCSV::Secao("Clientes", "Codigo;Nome;Data Nascto"),
              "[Clientes.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\nCharacterSet=OEM\r\n"
              "Col1=Codigo Char Width 255\r\nCol2=Nome Char Width 255\r\nCol3=Data Char Width 255\r\n"
              "Col4=Nascto Char Width 255\r\n\r\n");
}

TEST_F(DriverTotvsTest, AnEmptyFileGivesASectionWithoutColumns) {
    std::string pasta = Pasta("vazio");
    Grava(pasta + "/Classe.csv", "");
    // GravaSchema is called directly, so no file is asked for and no driver has to be active.
    TDriverTotvsCSV driver;
    driver.GravaSchema(pasta + "/Classe.csv", "Classe");
    EXPECT_EQ(ReadFile(pasta + "/schema.ini"),
              "[Classe.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\nCharacterSet=OEM\r\n"
              "\r\n");
    // An empty file is accepted, but one that does not exist raises: the header has to be read
    // before a section can be made.
    EXPECT_THROW(driver.GravaSchema(pasta + "/nenhum.csv", "Nenhum"), EInOutError);
}

// The sections are added to the folder's schema.ini, never through a link
// planted there: the link's target stays as it was.
TEST_F(DriverTotvsTest, SectionsAreAddedButNeverThroughALink) {
    std::string pasta = Pasta("link");
    Grava(pasta + "/Classe.csv", "Codigo;Descricao\r\n");
    Grava(pasta + "/Grupo.csv", "Codigo\r\n");
    TDriverTotvsCSV driver;
    driver.GravaSchema(pasta + "/Classe.csv", "Classe");
    driver.GravaSchema(pasta + "/Grupo.csv", "Grupo");
    std::string schema = ReadFile(pasta + "/schema.ini");
    // The second call adds after the first one's section instead of replacing the file.
    EXPECT_LT(schema.find("[Classe.csv]"), schema.find("[Grupo.csv]"));
    std::string outro = Dir.File("OUTRO.FDB");
    Grava(outro, "base de outro programa");
    // The real schema.ini has to go first, since a link cannot be created over an existing name.
    fs::remove(pasta + "/schema.ini");
    fs::create_symlink(outro, pasta + "/schema.ini");
    EXPECT_THROW(driver.GravaSchema(pasta + "/Classe.csv", "Classe"), EInOutError);
    // Raising alone would not be enough: the content behind the link must be unchanged, and the
    // link must still be there and not swapped for a new file.
    EXPECT_EQ(ReadFile(outro), "base de outro programa");
    EXPECT_TRUE(fs::is_symlink(pasta + "/schema.ini"));
}

TEST_F(DriverTotvsTest, ACancelledQuestionEndsTheStartAndKeepsWhatTheEarlierFilesGot) {
    std::string pasta = Pasta("parcial");
    CriaExportacoes(pasta, Respostas);
    // Grupo is the fourth file, so three have been dealt with when the question goes unanswered.
    Respostas.ArquivoPorTitulo.erase("Grupo");
    try {
        Inicia();
        // Reached only if the start does not raise; without it the test would pass in silence.
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo não informado");
    }
    // Section and data source are written file by file as the answers come, so Classe has both.
    // Grupo has neither, which shows that nothing is written before the answer is known.
    std::string schema = ReadFile(pasta + "/schema.ini");
    EXPECT_NE(schema.find("[Classe.csv]"), std::string::npos);
    EXPECT_EQ(schema.find("[Grupo.csv]"), std::string::npos);
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ClasseCSV", "DefaultDir"), pasta + "/");
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("GrupoCSV"), "");
}

TEST_F(DriverTotvsTest, AFileLackingAColumnOrMissingFailsWhenItsImportIsOpenedNamingIt) {
    std::string pasta = Pasta("faltando");
    CriaExportacoes(pasta, Respostas);
    // The clients' header without Nome; no payables file at all.
    std::string clientes = Clientes;
    // The 12 characters replaced are exactly "Codigo;Nome;", and find meets them first in the
    // header. Only the header loses the name; the records keep all their fields.
    clientes.replace(clientes.find("Codigo;Nome;"), 12, "Codigo;");
    // Has to be written before the start, because that is when the section is made from the
    // header.
    Grava(pasta + "/Clientes.csv", Oem850(clientes));
    Inicia();
    // Removed only after the start: the start reads every file's header and would itself fail on a
    // missing one. What is tested is a file that disappears between the start and its import.
    fs::remove(pasta + "/Contas_a_Pagar.csv");
    const std::pair<const char*, const char*> casos[] = {{"Clientes", "Nome"},
                                                         {"Contas a Pagar", "Contas_a_Pagar.csv"}};
    for (const auto& [importacao, falta] : casos) {
        try {
            Implementacao(importacao).Abre();
            ADD_FAILURE() << importacao << " opened";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(falta), std::string::npos) << e.what();
        }
    }
    // The failures stay with their own imports; another file of the same folder still opens with
    // all four of its rows.
    EXPECT_EQ(Implementacao("Contas a Receber").Abre().RecordCount(), 4);
}

TEST(ProdutoTotvs, TheGroupKindAndTheStorageAddressFollowTheirRules) {
    const std::pair<const char*, int> tipos[] = {{"REV", 1}, {"rev", 1}, {"???", 0}, {"STC", 10}, {"Ser", 3},
                                                  {"XYZ", 127}, {"", 127}};
    for (const auto& [finalidade, tipo] : tipos) {
        EXPECT_EQ(TGrupoProdutoTotvs::IdTipoDaFinalidade(finalidade), tipo) << finalidade;
    }
    // The address is trimmed and cut to 10 characters: "CORREDOR 3 PRATELEIRA" keeps "CORREDOR 3".
    // "ÁREA EXTERNA" shows that characters are counted and not bytes, since the result has 10
    // letters and blanks but takes 11 bytes in UTF-8.
    const std::pair<const char*, const char*> enderecos[] = {
        {"PRATELEIRA 12B", "PRATELEIRA"}, {"   ", ""}, {"", ""}, {" A-1 ", "A-1"}, {"ÁREA EXTERNA", "ÁREA EXTER"},
        {"CORREDOR 3 PRATELEIRA", "CORREDOR 3"}};
    for (const auto& [endereco, guardado] : enderecos) {
        EXPECT_EQ(TImportProdutosTotvs::EnderecoDoEstoque(endereco), guardado) << endereco;
    }
}

// scripts/run makes the demo folder's sample of this system from the
// exports above, written into the folder VEREDOR_AMOSTRA names.
TEST(DemoSample, WritesTheExportsWhereAsked) {
    const char* pasta = std::getenv("VEREDOR_AMOSTRA");
    // An unset and an empty variable are treated alike, so an ordinary test run writes nothing
    // outside its own folders.
    if (!pasta || !*pasta) {
        GTEST_SKIP() << "no sample asked for (VEREDOR_AMOSTRA)";
    }
    fs::create_directories(pasta);
    // Filled only because CriaExportacoes needs it; here the files are the result.
    TRespostasOrigem respostas;
    CriaExportacoes(pasta, respostas);
}

// The CSV drivers' date: read, or the row is refused (NULL and blank
// included: a due date the export left empty has no instalment to give).
TEST(ValoresCSV, ADateIsReadOrRefusesItsRow) {
    const struct {
        Variant valor;
        std::optional<TDateTime> data;  // none: raises
    } casos[] = {
        {Variant("15/03/2024"), SysUtils::EncodeDate(2024, 3, 15)},
        {Variant(" 2024-03-15 "), SysUtils::EncodeDate(2024, 3, 15)},
        {Variant("29/02/2024"), SysUtils::EncodeDate(2024, 2, 29)},
        {Variant(TDateTime(SysUtils::EncodeDate(2020, 1, 2))), SysUtils::EncodeDate(2020, 1, 2)},
        {Variant::Null(), std::nullopt},
        {Variant(""), std::nullopt},
        {Variant("   "), std::nullopt},
        {Variant("31/02/2024"), std::nullopt},
        {Variant("15/13/2024"), std::nullopt},
        {Variant("amanhã"), std::nullopt},
    };
    // The accepted cases cover both date orders, surrounding blanks, a leap day and a value that
    // is already a date. "15/13/2024" must raise and not be read with day and month exchanged.
    for (const auto& caso : casos) {
        const std::string nome = VarToStr(caso.valor);
        if (caso.data) {
            // Comparing the underlying number also shows that no time of day came along with the
            // date.
            EXPECT_DOUBLE_EQ(UValoresCSV::Data(caso.valor).Value(), caso.data->Value()) << nome;
        } else {
            EXPECT_THROW(UValoresCSV::Data(caso.valor), EConvertError) << nome;
        }
    }
}
