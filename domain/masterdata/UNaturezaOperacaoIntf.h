#pragma once
// The codes that fiscal operations, orders and stock movements share: the
// stock-movement kinds and the one each order kind moves, the movements
// checked against negative stock, the entry/exit letters, the destinations
// and the price-used codes of an operation; and INaturezaOperacao, what
// orders, fiscal documents and purchase invoices see of an operation.
//
// The order kinds themselves (TipoVenda, the operation's TipoOperacao) and
// their names are in UTipoVenda.

#include "domain/masterdata/UTipoVenda.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TChaveTributacao;
class TNaturezaTributacao;

// The kinds of a stock movement, stored as its IdTipoMovimento.
enum TTipoMovimentoProduto : uint8_t {
    tmNaoIdentificado = 0,
    tmVenda = 1,
    tmOrcamento = 2,
    tmCondicional = 3,
    tmEntregaFutura = 4,
    tmDevolucaoVenda = 5,
    tmInventario = 6,
    tmTransferencia = 7,
    tmOrdemServico = 8,
    tmCompra = 9,
    tmTransfAlmoxarifado = 10,
    tmDevolucaoCompra = 11,
    tmRemessa = 12,
    tmCompraCancelamento = 13,
    tmCompra2 = 14,
    tmCompraEstorno = 15,
    tmEntregaFuturaExpedicao = 16,
    tmComposicao = 17,
    tmFaturamentoCondicional = 18,
    tmRetornoDeProdutoLocado = 19,
    tmDevolucaoCondicional = 20,
};

constexpr int TipoMovimentoProdutoCount = 21;

// The stock-movement kind an order of that kind makes; tmNaoIdentificado
// for the kinds that move nothing of their own and for numbers above 20.
TTipoMovimentoProduto TipoMovimentoEstoque(int tipoVenda);

// Whether a movement of that kind is checked against negative stock before
// it is written: sales, consignments, inventories, transfers (between
// companies and between stock locations), service orders, shipments sent
// out, deliveries of future sales and invoiced consignments.
bool ChecaEstoqueNegativo(TTipoMovimentoProduto tipo);

// Entry or exit of an operation: 0 none, 1 entry ("E"), 2 exit ("S").
// The first letter decides; any other letter (or none) gives 0.
uint8_t StrToEntradaSaida(std::string_view texto);
// 1 "E", 2 "S", anything else "-".
std::string EntradaSaidaToStr(uint8_t valor);

// Destination of an operation (TNaturezaOperacao::Destinatario), by value.
inline constexpr std::array<std::string_view, 4> NomesDestinatarioOperacao{
    "Indefinido", "Interna", "Interestadual", "Exterior"};

// Which price the items of an operation take: its two stored letters and
// its name, by code (TNaturezaOperacao::PrecoUtilizado).
struct TPrecoUtilizado {
    std::string_view Letras;
    std::string_view Nome;
};

constexpr int PrecoUtilizadoCount = 10;
constexpr uint8_t PrecoDeVenda = 6;
constexpr uint8_t PrecoDoCatalogo = 8;

inline constexpr std::array<TPrecoUtilizado, PrecoUtilizadoCount> PrecosUtilizados{{
    {"PP", "Indefinido"},
    {"CF", "Custo de Fábrica"},
    {"CN", "Custo da Nota"},
    {"CR", "Custo de Reposicao"},
    {"PM", "Preço Mínimo"},
    {"PE", "Ponto de Equilibrio"},
    {"PV", "Preço de Venda"},
    {"AT", "Preço de Atacado"},
    {"PL", "Preco do Catalogo"},
    {"VR", "Preço de Varejo"},
}};

// The letters of a code; a code above 9 gives "PV" (the sale price).
std::string PrecoUtilizadoToStr(int codigo);
// The code of the letters, matched exactly; unknown letters give 6 (the
// sale price).
uint8_t StrToPrecoUtilizado(std::string_view letras);

// What orders, fiscal documents and purchase invoices read of a fiscal
// operation. Not counted: the operation's owner frees it.
class INaturezaOperacao {
public:
    virtual std::string GetDescricao() = 0;
    virtual std::string GetDescricaoNF() = 0;
    virtual std::string GetMensagem() = 0;
    virtual uint8_t GetTipoOperacao() = 0;  // a TipoVenda
    virtual int32_t GetSerieNFe() = 0;
    virtual int32_t GetSerieNFCe() = 0;
    virtual uint8_t GetDestinatario() = 0;  // NomesDestinatarioOperacao
    virtual bool GetZerarValorAproximadoTributos() = 0;
    virtual bool GetInformarTributos() = 0;
    virtual uint8_t GetPrecoUtilizado() = 0;
    // The operation's tax classification entry for the key (owned by the
    // operation), or nullptr when it has none.
    virtual TNaturezaTributacao* ClassificacaoTributaria(const TChaveTributacao& chave) = 0;
    virtual std::string GetCClassTribIbsCbs() = 0;

protected:
    ~INaturezaOperacao() = default;
};
