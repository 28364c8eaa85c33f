// The Vorn driver over an older installation's database: its seven imports
// through the conformance suite (the lookup tables copied before them, the
// named constraints suspended and recreated around the receivables and the
// users), what lands in the target column by column, the open receivables
// and payables against the source's own rows, the one change the driver
// makes to its source, the auxiliary column of the old client numbers, and
// the constraints as the target held them.
#include "converter/sources/files/UDriverVorn.h"

#include "converter/engine/UParametrosVdr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

void CriaOrigem(const std::string& caminho) {
    OrigemFirebirdTeste::Cria(caminho, {"vorn_schema.sql", "vorn_source.sql"});
}

// The receivables' constraints an installed ERP database holds and the
// schema fixture does not.
std::string Semente() {
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral("VORN") +
           "ALTER TABLE TRecDocumento ADD CONSTRAINT TRECDOCUMENTO_FK2 FOREIGN KEY (IdCliente) REFERENCES TGerPessoa "
           "(IdPessoa) ON DELETE CASCADE;\n"
           "ALTER TABLE TRecParcela ADD CONSTRAINT TRECPARCELA_IDCLIENTE_FK FOREIGN KEY (IdCliente) REFERENCES "
           "TGerPessoa (IdPessoa) ON DELETE CASCADE;\n";
}

class TContextoVorn : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Vorn"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverVorn>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/LOJA.vorn";
        CriaOrigem(*respostas.Arquivo);
    }
    std::string SementeDestino() const override { return Semente(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}, {"TGERCIDADE", 1}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Endereco, Numero, Complemento, Bairro, "
               "COALESCE(IdCidade, -1), CEP, CaixaPostal, Fone, Fax, Email, HomePage, Contato, ContatoFone, "
               "VendedorNome, VendedorFoneCel, VendedorEmail, COALESCE(CAST(DataCadastro AS VARCHAR(24)), ''), "
               "DiaEspecifico, Usuario, Status, REPLACE(CAST(Obs AS VARCHAR(200)), ASCII_CHAR(13) || ASCII_CHAR(10), "
               "'|'), Matricula, Colaborador, CAST(Salario * 10 AS INTEGER), CNAE, IdUsuario FROM TPagFornecedor "
               "ORDER BY IdFornecedor",
               {{"10", "J", "DISTRIBUIDORA NORTE LTDA", "NORTE", "11222333000181", "13.123.456-7", "AV. DA FEB", "1500",
                "SALA 2", "PONTE NOVA", "5000", "78110100", "CP 12", "6533220000", "6533220001",
                "vendas@norte.com.br", "www.norte.com.br", "CARLOS", "65999990000", "ANA", "65988880000",
                "ana@norte.com.br", "2015-03-02 08:00:00.0000", "10", "MARIA", "A",
                "Entrega às terças|Pedido mínimo 500|", "F-10", "N", "0", "4639701", "1"},
               // City 0 is read as the default city.
               {"11", "F", "PEDRO AUTONOMO", "", "52998224725", "", "RUA B", "S/N", "", "", "3998", "78005000", "",
                "", "", "", "", "", "", "", "", "", "2016-07-01 00:00:00.0000", "", "", "I", "", "", "S", "18005",
                "", "1"},
               // A city the source's table lacks is read as the city of the default code.
               {"12", "J", "TRANSPORTES LONGE", "", "", "", "", "S/N", "", "", "4001", "78550000", "", "", "", "",
                "", "", "", "", "", "", "", "", "", "A", "", "", "N", "0", "", "1"}}}}},
            {"Produtos", 2, 2, {},
             {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2},
              {"TESTGRUPO", 1}, {"TESTSUBGRUPO", 1}, {"TESTMARCA", 1}},
             {{"SELECT IdProduto, Descricao, DescComum, Ativo, CodBarras, IdSubGrupo, IdMarca, "
               "PesoBruto, PesoLiquido, CodNCM, Embalagem, QtdeEmbalagem, "
               "COALESCE(UnidadeMedida, ''), UnidadeMedidaQtde, COALESCE(UnidadeTributada, ''), UndTributadaQtde, "
               "CAST(VarejoPreco AS VARCHAR(30)), CAST(Fabrica_Atual AS VARCHAR(30)), CAST(Reposicao_Atual AS "
               "VARCHAR(30)), COALESCE(Aplicacao, ''), PagaComissao, CAST(ComissaoVista * 10 AS INTEGER) "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"1", "Arroz 5kg", "Arroz 5kg", "S", "7891234567895", "1", "2", "5", "5", "10063021", "UN", "1", "UN", "1",
                "UN", "1", "25.90010000000000", "18.12350000000000", "19.00000000000000", "Cozinha\r\n", "S",
                "25"},
               {"2", "Sabão caixa", "Sabão caixa", "N", "1100100000029", "20", "1", "0", "0", "", "CX", "12", "KG",
                "6", "UN", "12", "89.90000000000001", "0.000000000000000", "60.00000000000000", "", "N", "0"}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 10 AS INTEGER) FROM TEstProdutoMovimento ORDER BY IdProduto, "
               "IdAlmox",
               {{"1", "1", "125"}, {"1", "99", "100"}}}}},
            {"Histósrico Produtos Fornecedor", 1, 1, {}, {{"TESTPRODUTOFORNECEDOR", 1}},
             {{"SELECT IdProduto, IdFornecedor, Codigo FROM TEstProdutoFornecedor", {{"1", "10", "NRT-ARROZ5"}}}}},
            // Client 8's city is not in the target.
            {"Clientes", 4, 3, {"Cliente: 0 Mensagem: Cidade não localizada !!! (Id: 7777)"},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}, {"TGERPESSOAFISICA", 1},
              {"TGERPESSOACOBRANCA", 3}, {"TFISCONTRIBUINTE", 3}},
             {{"SELECT P.IdPessoa, P.IdClienteAntigo, P.Matricula, P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, "
               "COALESCE(P.OrgaoExpedidor, ''), P.indIEDest, P.RegimeTributario, P.DescontoNaVenda, "
               "CAST(P.DescontoNaVendaValor AS VARCHAR(30)), P.Limite, CAST(P.LimiteValor AS INTEGER), "
               "P.ChequeQuantidade, P.FormaCrediario, P.Endereco, P.Numero, P.IdCidade, P.CEP, P.Fone, "
               "COALESCE(P.Obs, '') FROM TGerPessoa P ORDER BY P.IdClienteAntigo",
               {{"1", "5", "5", "JOSE DA SILVA", "ZE", "F", "52998224725", "123456789", "SSP", "9", "1", "S", "5.5000",
                "UNICO", "1000", "2", "S", "RUA A", "10", "3998", "78005000", "6533221100", ""},
               {"2", "7", "7", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "00130000019", "", "1", "0", "N",
                "0.0000", "", "0", "", "N", "AV. CENTRAL", "200", "3998", "78005100", "", "Cliente desde 2010"},
               {"3", "9", "9", "ADQUIRENTE CARTOES SA", "", "J", "01027058000191", "", "", "9", "0", "N", "0.0000",
                "", "0", "", "N", "", "", "3998", "78.005-000", "", ""}}},
              {"SELECT P.IdClienteAntigo, COALESCE(CAST(F.Nascimento AS VARCHAR(24)), ''), COALESCE(F.Sexo, ''), "
               "COALESCE(F.EstadoCivil, ''), COALESCE(F.RegimeCivil, ''), COALESCE(F.Conjuge, ''), "
               "COALESCE(F.FiliacaoPai, ''), C.JuroMultaDiferenciado, CAST(C.PercentualJuros * 10 AS INTEGER), "
               "CAST(C.PercentualMulta * 10 AS INTEGER), C.JurosReceberCarencia, C.BloquearPorAtraso, "
               "C.BloquearApos, T.SubstitutoTributario FROM TGerPessoa P "
               "LEFT JOIN TGerPessoaFisica F ON F.IdPessoa = P.IdPessoa "
               "LEFT JOIN TGerPessoaCobranca C ON C.IdPessoa = P.IdPessoa "
               "LEFT JOIN TFisContribuinte T ON T.IdPessoa = P.IdPessoa ORDER BY P.IdClienteAntigo",
               {{"5", "1980-05-01", "M", "CASADO", "COMUNHÃO PARCIAL", "MARIA", "JOAO", "S", "25", "15", "3", "N", "10",
                "N"},
               {"7", "", "", "", "", "", "", "N", "0", "0", "", "N", "", "S"},
               {"9", "", "", "", "", "", "", "N", "0", "0", "", "N", "", "N"}}}}},
            // Client 8 was not imported.
            {"Contas a Receber", 3, 2, {"Cliente: 8 Mensagem: Cliente 8 não encontrado!"},
             {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 4}, {"TFINADQUIRENTE", 1}},
             {{"SELECT C.IdClienteAntigo, D.Documento, CAST(D.Valor AS VARCHAR(30)), D.Origem, D.QtdeParcela, "
               "P.Parcela, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), "
               "CAST(P.ValorBaixado AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)), "
               "CASE WHEN P.IdCliente = D.IdCliente THEN 'S' ELSE 'N' END FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "JOIN TGerPessoa C ON C.IdPessoa = D.IdCliente ORDER BY D.Documento, P.Parcela",
               {{"5", "NF 100", "300.0100", "IMP", "3", "1", "2026-02-10", "100.0000", "100.0000", "0.0000", "S"},
               {"5", "NF 100", "300.0100", "IMP", "3", "2", "2026-03-10", "100.0050", "0.0000", "100.0050", "S"},
               {"5", "NF 100", "300.0100", "IMP", "3", "3", "2026-04-10", "100.0050", "40.0000", "60.0050", "S"},
               {"7", "NF 101", "250.5050", "IMP", "1", "1", "2026-02-11", "250.5050", "0.0000", "250.5050", "S"}}},
              {"SELECT A.Empresa, C.IdClienteAntigo FROM TFinAdquirente A JOIN TGerPessoa C ON C.IdPessoa = "
               "A.IdAdquirente",
               {{"1", "9"}}}}},
            // Supplier 99 is not in the source.
            {"Contas a Pagar", 2, 1,
             {"Lancamento: 2 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 99 não encontrado !!!"},
             {{"TPAGDOCUMENTO", 1}, {"TPAGPARCELA", 2}, {"TPAGDOCUMENTOTIPO", 1}},
             {{"SELECT D.IdFornecedor, D.Documento, CAST(D.Valor AS VARCHAR(30)), D.Usuario, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorPendente AS "
               "VARCHAR(30)) FROM TPagDocumento D JOIN TPagParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = "
               "D.IdDocumento ORDER BY P.Parcela",
               {{"10", "DUP 500", "500.0050", "MARIA", "2", "1", "2026-04-01", "250.0050", "250.0050"},
               {"10", "DUP 500", "500.0050", "MARIA", "2", "2", "2026-05-01", "250.0000", "0.0000"}}}}},
            {"Usuarios", 2, 2, {}, {{"TGERUSUARIO", 2}, {"TGERACESSO", 2}, {"TGERAUTONOMIAS", 1}},
             {{"SELECT U.IdUsuario, U.Nome, U.NomeCompleto, U.Ativo, U.ADM, COALESCE((SELECT LIST(A.Modulo) FROM "
               "TGerAcesso A WHERE A.IdUsuario = U.IdUsuario), '') FROM TGerUsuario U ORDER BY U.IdUsuario",
               {{"1", "ADMIN", "ADMINISTRADOR", "S", "S", "VENDAS"},
               {"2", "MARIA", "MARIA DOS SANTOS", "S", "N", "FINANCEIRO"}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores" || importacao == "Histósrico Produtos Fornecedor" ||
            importacao == "Usuarios") {
            return {true, "their rows keep their source keys and are written again over themselves"};
        }
        if (importacao == "Clientes") {
            return {true, "every client takes a new number, so none is found as written before"};
        }
        return {true, "documents take new numbers: each import adds them again"};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target has already is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        return {true, "every import but the clients' copies lookup tables before its first row"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERCIDADE" || tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO" || tabela == "TESTMARCA" ||
            tabela == "TPAGDOCUMENTOTIPO" || tabela == "TGERACESSO" || tabela == "TGERAUTONOMIAS" ||
            tabela == "TFINADQUIRENTE") {
            return {true, "the lookup tables copied before the import stay"};
        }
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons and leaves their natural-person rows"};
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

const TContextoVorn Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Vorn, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);
