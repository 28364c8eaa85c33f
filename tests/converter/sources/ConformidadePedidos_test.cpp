// The sellers, served objects, service orders and sales orders routines run
// by a driver of the test's own through the conformance suite, over source
// rows written out in the source queries themselves. The orders' readers
// read their items from the source through their own query, and give each
// item the commission of its seller.
#include "converter/engine/UComissionadoVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportPedidos.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "converter/engine/UOrdemServicoTiposVorn.h"
#include "converter/engine/UOrdemServicoVorn.h"
#include "converter/engine/UPedidoVorn.h"
#include "domain/orders/UComissoesDoItem.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// --- the source ---------------------------------------------------------------

const std::string SQLComissionados = Conformidade::Linhas(
    {{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"SENHA", "VARCHAR(20)"}, {"FPSENHA", "VARCHAR(20)"},
     {"TIPO", "INTEGER"}, {"ATIVO", "CHAR(1)"}, {"COMISSAO", "NUMERIC(18,4)"}},
    {{"5", "'ANA'", "'segredo'", "'fp-ana'", "1", "'S'", "2.5"},
     {"6", "'BRUNO'", "''", "''", "3", "'N'", "0"},
     // No speciality 9 in the target: the reader fails while it reads.
     {"7", "'CARLA'", "'x'", "''", "9", "'S'", "1"},
     {"5", "'ANA DE NOVO'", "''", "''", "1", "'S'", "0"}});

// The third row repeats id 1 with other data, so GOL 1.0 is expected to stay and OUTRO GOL to be
// refused. Object 2 is the bare case: its fuel 0, empty plate and empty year are expected back as
// empty values. Service orders 57 and 59 point at object 1, and 58 at object 2, so changing these
// ids means changing SQLOrdens too.
const std::string SQLObjetos = Conformidade::Linhas(
    {{"ID", "INTEGER"}, {"CLIENTE", "INTEGER"}, {"DESCRICAO", "VARCHAR(100)"}, {"PLACA", "VARCHAR(20)"},
     {"GENERICO", "CHAR(1)"}, {"COMBUSTIVEL", "INTEGER"}, {"ANO", "VARCHAR(10)"}},
    {{"1", "7", "'GOL 1.0'", "'ABC1D23'", "'N'", "1", "'2010'"},
     {"2", "8", "'BETONEIRA'", "''", "'S'", "0", "''"},
     {"1", "9", "'OUTRO GOL'", "'XYZ9999'", "'N'", "1", "'2011'"}});

// The items of both the service orders and the sales orders, by order id.
// An item may name the movement it came from (ORIGEM).
const std::string SQLItens = Conformidade::Linhas(
    {{"PEDIDO", "INTEGER"}, {"PRODUTO", "INTEGER"}, {"DESCRICAO", "VARCHAR(120)"}, {"QTDE", "NUMERIC(18,4)"},
     {"PRECO", "NUMERIC(18,5)"}, {"COMISSIONADO", "INTEGER"}, {"ORIGEM", "INTEGER"}},
    {{"57", "20", "'TROCA DE OLEO'", "1", "150", "6", "0"},
     // Halves of the fourth decimal go to the even digit: 80.1234.
     {"58", "20", "'REVISAO'", "1", "80.12345", "6", "0"},
     // A movement the target does not hold: the order fails on its second
     // item, after its header, its first item and that item's commission
     // were written.
     {"59", "20", "'ALINHAMENTO'", "1", "30", "6", "0"},
     {"59", "21", "'BALANCEAMENTO'", "1", "10", "6", "999999"},
     {"1", "10", "'CANETA AZUL'", "2", "50", "5", "0"},
     {"1", "11", "'CADERNO'", "1", "50", "5", "0"},
     {"2", "10", "'CANETA AZUL'", "1", "99.99999", "5", "0"},
     {"3", "10", "'CANETA AZUL'", "1", "5", "5", "0"},
     {"3", "11", "'CADERNO'", "1", "5", "5", "999999"}});

// VALOR agrees with the items in SQLItens for the first three rows; 59, for instance, carries 40
// for items of 30 and 10. The last row repeats id 57 with a value of 10. Items are looked up by
// order id, so it reads the same 150 item as the first 57, and its refusal must leave the first
// one's values in place.
const std::string SQLOrdens = Conformidade::Linhas(
    {{"ID", "INTEGER"}, {"CLIENTE", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"OBJETO", "INTEGER"},
     {"DEFEITO", "VARCHAR(100)"}, {"LACRE", "VARCHAR(100)"}, {"ABERTURA", "TIMESTAMP"}, {"VALOR", "NUMERIC(18,5)"}},
    {{"57", "7", "'JOSÉ DA SILVA'", "1", "'NÃO LIGA'", "'L-1'", "'2019-03-14 10:30:00'", "150"},
     {"58", "8", "'MARIA SOUZA'", "2", "'BARULHO'", "''", "'2019-03-20 16:45:10'", "80.12345"},
     {"59", "7", "'JOSÉ DA SILVA'", "1", "'VOLANTE'", "''", "'2019-04-01 09:00:00'", "40"},
     {"57", "7", "'JOSÉ DA SILVA'", "1", "'DE NOVO'", "''", "'2019-05-01 09:00:00'", "10"}});

// Order 1's 150 is two pens at 50 plus one notebook at 50. Order 2 tries the rounding to four
// decimals: 99.99999 becomes 100.0000 and the discount 0.00001 becomes 0.0000. Order 3 has an item
// with origin 999999 and the last row repeats id 1, so both are expected to be refused.
const std::string SQLPedidos = Conformidade::Linhas(
    {{"ID", "INTEGER"}, {"CLIENTE", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"DATA", "TIMESTAMP"},
     {"VALOR", "NUMERIC(18,5)"}, {"DESCONTO", "NUMERIC(18,5)"}},
    {{"1", "7", "'JOSÉ DA SILVA'", "'2019-03-14 10:30:00'", "150", "0"},
     {"2", "8", "'MARIA SOUZA'", "'2019-03-15 08:05:00'", "99.99999", "0.00001"},
     {"3", "7", "'JOSÉ DA SILVA'", "'2019-03-16 12:00:00'", "10", "0"},
     {"1", "7", "'JOSÉ DA SILVA'", "'2019-03-17 12:00:00'", "1", "0"}});

// --- readers ----------------------------------------------------------------

class TComissionadoTeste : public TComissionadoVorn {
    DOV_ACTIVE_RECORD(TComissionadoTeste, TComissionadoVorn)
public:
    // Copies the current source row into the record. The speciality is looked up halfway through,
    // so a row that fails there leaves the method before the active flag and the commission are
    // set, and nothing of that seller is expected in the target.
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdComissionado = ds.FieldByName("ID").AsInteger();
        Nome = ds.FieldByName("NOME").AsString();
        // Both passwords are handed on just as the source holds them. The expected content asks
        // for CIFRADO, so neither 'segredo' nor 'fp-ana' may stand in the target as written here,
        // while ANA's stored password must still be 7 characters long.
        Senha = ds.FieldByName("SENHA").AsString();
        FPSenha = ds.FieldByName("FPSENHA").AsString();
        // The source has no column for this flag, so it follows from the second password: ANA has
        // 'fp-ana' and is expected with S, BRUNO has an empty one and is expected with N.
        FPSolicitaSenha = !FPSenha.empty();
        // Goes through the setter because the speciality must exist in the target. Type 1 comes
        // with the template and type 3 from SementeDestino; type 9 is in neither, which gives the
        // refusal "Especialidade não encontrada !!!" for seller 7.
        SetIdComissionadoTipo(ds.FieldByName("TIPO").AsInteger());
        Ativo = ds.FieldByName("ATIVO").AsString() == "S";
        Produto1 = ds.FieldByName("COMISSAO").AsCurrency();
    }
};

// Reader of the served objects. It copies fields and makes no checks of its own, so the refusal of
// the second object 1 comes from the code that saves it, not from here.
class TObjetoTeste : public TObjetoOSVorn {
    DOV_ACTIVE_RECORD(TObjetoTeste, TObjetoOSVorn)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdObjeto = ds.FieldByName("ID").AsInteger();
        IdCliente = ds.FieldByName("CLIENTE").AsInteger();
        Descricao = ds.FieldByName("DESCRICAO").AsString();
        Placa = ds.FieldByName("PLACA").AsString();
        Generico = ds.FieldByName("GENERICO").AsString() == "S";
        // Zero stands for no fuel: object 2 has 0 here and an empty Combustivel in the expected
        // content, while object 1 keeps its 1.
        Combustivel = ds.FieldByName("COMBUSTIVEL").AsInteger();
        AnoFabr = ds.FieldByName("ANO").AsString();
    }
};

// The items of the order from the source, each with its seller's
// commission.
void CarregaItens(UPedidoVorn::TPedido& pedido, int32_t id, TTipoMovimentoProduto tipo) {
    // The literal rows are wrapped as a derived table so that they can be filtered by the bound
    // order id. The sort by product matters: it puts product 20 before 21 in order 59, and 10
    // before 11 in order 3, so the item with the unknown origin comes second and the failure
    // happens after part of the order was written. Service orders use ids 57 to 59 and sales
    // orders 1 to 3, so one list serves both without mixing.
    pedido.ConexaoOrigem->Open("SELECT * FROM (" + SQLItens + ") I WHERE I.PEDIDO = ? ORDER BY I.PRODUTO",
                               *pedido.QueryOrigem, {id});
    TMemDataSet& itens = *pedido.QueryOrigem;
    // Items are appended and the list is not cleared first, so the order must arrive with it
    // empty. An order without rows in SQLItens would simply keep no items.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        auto item = UMovimentoProdutoVorn::TMovimentoProduto::Create(nullptr);
        item->IdProduto = itens.FieldByName("PRODUTO").AsInteger();
        item->IdProdutoPrincipal = item->IdProduto;
        item->Descricao = itens.FieldByName("DESCRICAO").AsString();
        // Zero means that the item came from no other movement. With 999999 the item can still be
        // read here; the order fails later, while it is being saved.
        item->IdMovimentoOrigem = itens.FieldByName("ORIGEM").AsInteger();
        // The caller's kind decides what the target shows as IdTipoMovimento: 8 for the items of
        // service orders and 1 for those of sales orders.
        item->IdTipoMovimento = tipo;
        item->Qtde = itens.FieldByName("QTDE").AsFloat();
        item->PrVenda = itens.FieldByName("PRECO").AsFloat();
        // The source has no item total, so it is worked out: for the pens of order 1, 2 * 50 gives
        // 100. Items have no discount of their own, hence the net total equals the gross one; the
        // discount of a sales order stays on its header.
        item->TotalBruto = item->Qtde * item->PrVenda;
        item->TotalLiquido = item->TotalBruto;
        // Takes the date from the order, so a reader must set Data before it calls CarregaItens,
        // or the items would get whatever date the order held until then.
        item->Data = pedido.Data;
        // The commissions are tied to the item by its plain pointer. That pointer stays good when
        // the item is pushed into the order below, since the move hands over ownership and leaves
        // the object where it is.
        auto comissoes = TComissoesDoItem::Create(item.get());
        auto vendedor = TComissionado::Create();
        // The seller's id is all that is filled in here. The Tipo of 1 and the base of 100.0000
        // that the expected rows show for the commission are not set by this reader.
        vendedor->IdComissionado = itens.FieldByName("COMISSIONADO").AsInteger();
        comissoes->Add(std::move(vendedor));
        // Must come before the item is moved into the order, as the local pointer no longer holds
        // the item after that.
        item->AdicionaComissoes(std::move(comissoes));
        pedido.Itens.push_back(std::move(item));
    }
}

class TOrdemServicoTeste : public UOrdemServicoVorn::TOrdemServico {
    DOV_ACTIVE_RECORD(TOrdemServicoTeste, UOrdemServicoVorn::TOrdemServico)
public:
    // Fills the service order and the sale header it inherits from the same source row. IdPedido
    // is not set here; the expected content still wants it equal to IdOrdem, 57 for order 57.
    void CarregaOrigem(TMemDataSet& ds) override {
        IdOrdem = ds.FieldByName("ID").AsInteger();
        IdCliente = ds.FieldByName("CLIENTE").AsInteger();
        ClienteNome = ds.FieldByName("NOME").AsString();
        IdObjeto = ds.FieldByName("OBJETO").AsInteger();
        Defeito = ds.FieldByName("DEFEITO").AsString();
        Lacre = ds.FieldByName("LACRE").AsString();
        AberturaData = ds.FieldByName("ABERTURA").AsDateTime();
        // The order's date is the opening date. The target is expected to split it: for order 57,
        // Data falls on midnight of 2019-03-14 while RegistroHora keeps 10:30. It has to be set
        // before the items are loaded, because they copy it.
        Data = AberturaData;
        // Currency keeps four decimals, so the 80.12345 of order 58 becomes 80.1234 here, the
        // figure expected in the order's total as well as in its financial record.
        TotalBruto = ds.FieldByName("VALOR").AsCurrency();
        TotalLiquido = TotalBruto;
        // The source row names no mechanic, so a fixed one is used: seller 6, the one with
        // speciality 3, who also appears as COMISSIONADO in the items of these orders.
        IdMecanico = 6;
        // Called last because it reads Data. It is given IdOrdem, the id under which SQLItens
        // lists the items of this order.
        CarregaItens(*this, IdOrdem, tmOrdemServico);
    }
};

class TPedidoTeste : public UPedidoVorn::TPedido {
    DOV_ACTIVE_RECORD(TPedidoTeste, UPedidoVorn::TPedido)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        IdPedido = ds.FieldByName("ID").AsInteger();
        IdCliente = ds.FieldByName("CLIENTE").AsInteger();
        ClienteNome = ds.FieldByName("NOME").AsString();
        Data = ds.FieldByName("DATA").AsDateTime();
        TotalBruto = ds.FieldByName("VALOR").AsCurrency();
        Desconto = ds.FieldByName("DESCONTO").AsCurrency();
        // Both amounts are already at four decimals when they are subtracted. Order 2 therefore
        // gives 100.0000 - 0.0000 = 100.0000; subtracting the raw figures would have given
        // 99.99998.
        TotalLiquido = TotalBruto - Desconto;
        // Fixed to seller 5, the same one that the items of the sales orders name, and the one
        // expected in the IdComissionado of their headers.
        IdComissionado = 5;
        CarregaItens(*this, IdPedido, tmVenda);
    }
};

// --- the driver ---------------------------------------------------------------

class TDriverPedidosTeste : public Conformidade::TDriverDeLinhas {
protected:
    // Ties each import routine to the reader that understands its rows and to the query that
    // supplies them. Sellers and objects come before the orders that name them, and Importacoes
    // lists its expectations in the same sequence.
    void AdicionaImportacoes() override {
        AdicionaImplementacao(TImportComissionado::ClassInfo(), TComissionadoTeste::ClassInfo(), nullptr,
                              SQLComissionados);
        AdicionaImplementacao(TImportObjetos::ClassInfo(), TObjetoTeste::ClassInfo(), nullptr, SQLObjetos);
        AdicionaImplementacao(TImportOrdemServico::ClassInfo(), TOrdemServicoTeste::ClassInfo(), nullptr,
                              SQLOrdens);
        AdicionaImplementacao(TImportPedidoVenda::ClassInfo(), TPedidoTeste::ClassInfo(), nullptr, SQLPedidos);
    }
};

// The items, their commissions and the financial records of the orders of
// one kind, without the ids drawn from generators.
Conformidade::TConteudoEsperado Itens(int tipoVenda, std::vector<std::vector<std::string>> linhas) {
    // The joins are inner ones, so an item saved without its commission, or without its order,
    // would be missing from the result and break the comparison. Quantities are cast to four
    // decimals to give one fixed text such as 2.0000. The filter on TipoVenda is needed because
    // service orders (5) and sales orders (1) share the same tables.
    return {"SELECT M.IdPedido, M.IdProduto, M.Descricao, CAST(CAST(M.Qtde AS NUMERIC(18,4)) AS VARCHAR(30)), M.IdTipoMovimento, "
            "C.IdComissionado, C.Tipo, CAST(C.BaseComissao AS VARCHAR(30)) "
            "FROM TEstProdutoMovimento M JOIN TVdaPedido P ON P.Empresa = M.Empresa AND P.IdPedido = M.IdPedido "
            "JOIN TVdaProdutoComissionado C ON C.Empresa = M.Empresa AND C.Identificador = M.IdMovimento "
            "AND C.IdPedido = M.IdPedido WHERE P.TipoVenda = " +
                std::to_string(tipoVenda) + " ORDER BY M.IdPedido, M.IdProduto",
            std::move(linhas)};
}

// The id of the record comes from a generator and can't be compared, so the CASE checks the link
// instead: S when the order points back at this very record. The amount is read from both the
// record and its payment form, and the two are expected to match the order's net total.
Conformidade::TConteudoEsperado Registros(int tipoVenda, std::vector<std::vector<std::string>> linhas) {
    return {"SELECT R.IdPedido, R.Identificador, R.TipoRegistro, R.Valido, CAST(R.Valor AS VARCHAR(30)), "
            "R.Descricao, F.IdPedido, CAST(F.Valor AS VARCHAR(30)), F.Descricao, F.TipoForma, F.TipoValor, "
            "CASE WHEN P.IdRegistro = R.IdRegistro THEN 'S' ELSE 'N' END "
            "FROM TRegRegistro R JOIN TRegRegistroForma F ON F.Empresa = R.Empresa AND F.IdRegistro = R.IdRegistro "
            "JOIN TVdaPedido P ON P.Empresa = R.Empresa AND P.IdPedido = R.IdPedido WHERE P.TipoVenda = " +
                std::to_string(tipoVenda) + " ORDER BY R.IdPedido",
            std::move(linhas)};
}

// The sum of the orders' net totals to the cent.
Conformidade::TConteudoEsperado Total(int tipoVenda, const std::string& total) {
    // Rounds after adding, not before: the service orders give 150.0000 + 80.1234 = 230.1234,
    // which is 230.12. A leftover of a refused order would show up here too; order 59 alone would
    // add 40.
    return {"SELECT CAST(CAST(SUM(TotalLiquido) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TVdaPedido WHERE TipoVenda = " +
                std::to_string(tipoVenda),
            {{total}}};
}

class TContextoPedidos : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "PedidosTeste"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverPedidosTeste>(); }
    // The source database is created empty, since the registered queries carry their own rows and
    // need no tables of their own. A source is still required because those queries run on it.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = Conformidade::CriaOrigemVazia(pasta);
    }
    // The mechanics' speciality beside the sellers' one of the template.
    std::string SementeDestino() const override {
        // Without this row BRUNO, of type 3, would be refused just as CARLA is, and the mechanic
        // of the service orders would not be in the target.
        return Conformidade::CidadesPadrao() +
               "INSERT INTO TVdaComissionadoTipo (especialidade_id, Descricao) VALUES (3, 'MECANICO');\n";
    }
    // In each entry the first number is the source rows and the second those kept; the gap matches
    // the refusals listed, here 4 - 2 = 2. Refusals are given by the start of their message. Table
    // counts leave out refused orders: sales orders 1 and 2 have 2 + 1 = 3 movements, though order
    // 3 had begun writing its own. Stock has one row for each product moved: one for the service
    // orders, two for the sales orders.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Comissionado", 4, 2,
             {"Especialidade não encontrada !!!", "Commisionado: 5 Mensagem: "},
             {{"TVDACOMISSIONADO", 2}},
             {{"SELECT IdComissionado, Empresa, Nome, IdComissionadoTipo, especialidade_id, Status, Ativo, "
               "CAST(CAST(Produto1 AS NUMERIC(18,4)) AS VARCHAR(30)), FPSolicitaSenha, Usuario, "
               "CASE WHEN Senha = 'segredo' OR FPSenha = 'fp-ana' THEN 'CLARO' ELSE 'CIFRADO' END, "
               "CHAR_LENGTH(Senha) FROM TVdaComissionado ORDER BY IdComissionado",
               {{"5", "1", "ANA", "1", "1", "ATIVO", "S", "2.5000", "S", "IMPORTACAO", "CIFRADO", "7"},
                {"6", "1", "BRUNO", "3", "3", "INATIVO", "N", "0.0000", "N", "IMPORTACAO", "CIFRADO", ""}}}}},
            {"Objeto OS", 3, 2,
             {"Objeto: 1 Mensagem: "},
             {{"TORDEMOBJETO", 2}},
             {{"SELECT IdObjeto, IdUsuario, IdCliente, Descricao, Generico, Placa, Combustivel, AnoFabr "
               "FROM TOrdemObjeto ORDER BY IdObjeto",
               {{"1", "", "7", "GOL 1.0", "N", "ABC1D23", "1", "2010"},
                {"2", "", "8", "BETONEIRA", "S", "", "", ""}}}}},
            // Service order 59 fails on its second item: nothing of it
            // stays.
            {"Ordem de Serviço", 4, 2,
             {"Ordem Serviço: 59 Mensagem: ", "Ordem Serviço: 57 Mensagem: "},
             {{"TORDEMSERVICO", 2},
              {"TVDAPEDIDO", 2},
              {"TESTPRODUTOMOVIMENTO", 2},
              {"TVDAPRODUTOCOMISSIONADO", 2},
              {"TREGREGISTRO", 2},
              {"TREGREGISTROFORMA", 2},
              {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT O.IdOrdem, O.IdPedido, O.IdUsuario, O.IdObjeto, O.IdMecanico, O.Defeito, O.Lacre, "
               "CAST(O.AberturaData AS VARCHAR(24)), P.TipoVenda, P.Status, P.IdCliente, P.ClienteNome, "
               "CAST(P.TotalLiquido AS VARCHAR(30)), CAST(P.Data AS VARCHAR(24)), CAST(P.RegistroData AS VARCHAR(10)), "
               "CAST(P.RegistroHora AS VARCHAR(13)), P.Usuario, P.Terminal "
               "FROM TOrdemServico O JOIN TVdaPedido P ON P.Empresa = O.Empresa AND P.IdPedido = O.IdPedido "
               "ORDER BY O.IdOrdem",
               {{"57", "57", "1", "1", "6", "NÃO LIGA", "L-1", "2019-03-14 10:30:00.0000", "5", "3", "7",
                 "JOSÉ DA SILVA", "150.0000", "2019-03-14 00:00:00.0000", "2019-03-14", "10:30:00.0000",
                 "IMPORTACAO", "LOCAL"},
                {"58", "58", "1", "2", "6", "BARULHO", "", "2019-03-20 16:45:10.0000", "5", "3", "8", "MARIA SOUZA",
                 "80.1234", "2019-03-20 00:00:00.0000", "2019-03-20", "16:45:10.0000", "IMPORTACAO", "LOCAL"}}},
              Itens(5, {{"57", "20", "TROCA DE OLEO", "1.0000", "8", "6", "1", "100.0000"},
                        {"58", "20", "REVISAO", "1.0000", "8", "6", "1", "100.0000"}}),
              Registros(5, {{"57", "57", "1", "1", "150.0000", "IMPORTAÇÃO", "57", "150.0000", "IMPORTAÇÃO", "11",
                             "17", "S"},
                            {"58", "58", "1", "1", "80.1234", "IMPORTAÇÃO", "58", "80.1234", "IMPORTAÇÃO", "11", "17",
                             "S"}}),
              Total(5, "230.12")}},
            // Order 3 fails on its second item: nothing of it stays.
            {"Pedido de Venda", 4, 2,
             {"Pedido Venda: 3 Mensagem: ", "Pedido Venda: 1 Mensagem: "},
             {{"TVDAPEDIDO", 2},
              {"TESTPRODUTOMOVIMENTO", 3},
              {"TVDAPRODUTOCOMISSIONADO", 3},
              {"TREGREGISTRO", 2},
              {"TREGREGISTROFORMA", 2},
              {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdPedido, TipoVenda, Status, IdCliente, ClienteNome, IdComissionado, IdCondicao, IdNatureza, "
               "CAST(TotalBruto AS VARCHAR(30)), CAST(Desconto AS VARCHAR(30)), CAST(TotalLiquido AS VARCHAR(30)), "
               "CAST(RegistroData AS VARCHAR(10)), CAST(RegistroHora AS VARCHAR(13)) "
               "FROM TVdaPedido WHERE TipoVenda = 1 ORDER BY IdPedido",
               {{"1", "1", "3", "7", "JOSÉ DA SILVA", "5", "1", "1", "150.0000", "0.0000", "150.0000", "2019-03-14",
                 "10:30:00.0000"},
                {"2", "1", "3", "8", "MARIA SOUZA", "5", "1", "1", "100.0000", "0.0000", "100.0000", "2019-03-15",
                 "08:05:00.0000"}}},
              Itens(1, {{"1", "10", "CANETA AZUL", "2.0000", "1", "5", "1", "100.0000"},
                        {"1", "11", "CADERNO", "1.0000", "1", "5", "1", "100.0000"},
                        {"2", "10", "CANETA AZUL", "1.0000", "1", "5", "1", "100.0000"}}),
              Registros(1, {{"1", "1", "1", "1", "150.0000", "IMPORTAÇÃO", "1", "150.0000", "IMPORTAÇÃO", "11", "17",
                             "S"},
                            {"2", "2", "1", "1", "100.0000", "IMPORTAÇÃO", "2", "100.0000", "IMPORTAÇÃO", "11", "17",
                             "S"}}),
              Total(1, "250.00")}},
        };
    }
    // Tells the suite which tables may still hold rows after a clean-up. The answer depends on the
    // table alone, so it covers service orders and sales orders alike; for other tables no
    // exception is claimed.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows the movements made stay, back at zero, when the movements go"};
        }
        return {};
    }
};

// Lives at namespace scope because the suite is given its address and uses it when the tests run.
// The query texts are defined above it in the same file, so they are ready before it.
const TContextoPedidos Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(PedidosTeste, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);
