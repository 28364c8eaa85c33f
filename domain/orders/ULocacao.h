#pragma once
// A rental contract (table TLocLocacao): assets of the company rented to a
// renter from dt_Inicio to dt_Termino, one contract item (TLocLocacaoItem)
// per rented asset. The number of days selects one of six rental periods,
// and the billing kind which of the period's three prices applies; the
// daily price of an item is that price over the days of the period. A sale
// finds its contract through TVdaPedidoLocacao.

#include "domain/finance/UPatrimonio.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ULocacao {

// TipoFaturamento: billed in advance, on return, pro rata.
inline constexpr uint8_t FaturamentoAntecipado = 1;
inline constexpr uint8_t FaturamentoDevolucao = 2;
inline constexpr uint8_t FaturamentoProRata = 3;
// Situacao of a cancelled contract.
inline constexpr uint8_t SituacaoCancelada = 2;

// The rental period of a contract of that many days: below 3 gives 0, 3 to
// 6 gives 1, 7 to 9 gives 2, 10 to 14 gives 3, 15 to 29 gives 4, 30 and
// more 5.
uint8_t PeriodoDaLocacao(int qtdeDiarias);
// The daily price of an asset's prices for the period and billing kind: the
// period's price of that kind over the period's days; 0 without a price
// entry for the period or for another billing kind.
double ValorDiariaDoPeriodo(const TPrecosLocacao& precos, uint8_t periodo, uint8_t tipoFaturamento);

}  // namespace ULocacao

// Delivery and insurance details of a rented vehicle; columns of the same
// names in TLocLocacaoItem.
struct TDetalheVeiculo {
    bool CobreVidros = false;
    bool EhSegurado = false;
    bool TemCarroReserva = false;
    bool CobreLucroCessante = false;
    double ValorTaxaReembolso = 0;
    double ValorFranquia = 0;
    double ValorParabrisa = 0;
    int KMMensal = 0;
    int KMEntrega = 0;
    int KMRevisao = 0;
    TDateTime dtDevolucao;
    TDateTime dtEntrega;
};

class TItemLocacao : public TTableRecord<TItemLocacao> {
    DOV_ACTIVE_RECORD(TItemLocacao, TTableRecord<TItemLocacao>)
public:
    int Item = 0;  // 1, 2, ... within the contract
    int IdLocacao = 0;
    std::string Informacoes;
    int IdCentroCusto = 0;  // the rented asset's IdPatrimonio
    bool Excluido = false;  // neither totalled nor saved
    double TotalBruto = 0;
    double QtdeDiarias = 0;
    double ValorDiaria = 0;
    double Desconto = 0;
    int QtdeLocada = 1;
    int QtdeEntregue = 0;   // read, never written here
    int QtdeDevolvida = 0;  // read, never written here
    double TotalLiquido = 0;
    TDetalheVeiculo Detalhe;

    ~TItemLocacao() override;
    // Every column of the item's row, the vehicle's included, under the
    // current company (EMPRESA).
    static const TRecordSchema<TItemLocacao>& Schema();
    void Initialize() override;

    // TotalBruto = QtdeDiarias x ValorDiaria x QtdeLocada; TotalLiquido =
    // TotalBruto - Desconto.
    void Recalcula();
    // Always an INSERT: the contract rewrites its items whole. The vehicle
    // columns only for an asset that is a vehicle.
    bool Save() override;
    // The rented asset, created on first use and loaded whenever its id
    // differs from IdCentroCusto.
    TPatrimonio& GetPatrimonio();
    // An asset that is no vehicle: its description. A vehicle: its maker,
    // model, plate, years, colour and last odometer reading, one line each
    // (a line only when its value is there; the odometer always), joined by
    // "\r\n".
    virtual std::string GetDescricao();

private:
    std::unique_ptr<TPatrimonio> FPatrimonio;
};

class TLocacao : public TTableRecord<TLocacao> {
    DOV_ACTIVE_RECORD(TLocacao, TTableRecord<TLocacao>)
public:
    int IdPedido = 0;  // not stored here: set by the order that owns the contract
    int IdLocacao = 0;
    int IdLocatario = 0;
    int IdCondutor = 0;
    TDateTime dt_Termino;
    TDateTime dt_Inicio;
    int Dia_Do_Pgto = 0;
    uint8_t TipoLocacao = 0;
    uint8_t TipoFaturamento = ULocacao::FaturamentoAntecipado;
    uint8_t Situacao = 0;
    TDateTime dt_UltFaturamento;  // read, never written here
    double DespesaBuscar = 0;
    double TotalBruto = 0;
    double TotalLiquido = 0;
    double ValorAdicional = 0;
    double Acessorios = 0;
    double Desconto = 0;
    double ValorDiaria = 0;
    double DespesaLevar = 0;

    ~TLocacao() override;
    // The contract's row under the current company (EMPRESA); QtdeDiarias
    // and Forma (the period's days) are written from the dates, IdUsuario
    // on insert. TVdaPedidoLocacao rows are read with the same columns.
    static const TRecordSchema<TLocacao>& Schema();
    void Initialize() override;

    // The whole days from dt_Inicio to dt_Termino, plus one.
    int QtdeDiarias() const;
    // The contract's rental period (ULocacao::PeriodoDaLocacao).
    uint8_t Periodo() const;
    // The days of the contract's period: 1, 3, 7, 10, 15 or 30.
    int Forma() const;

    // Marks the record loaded, then reads the contract of the current
    // company; a missing row raises nothing.
    void Load(int id) override;
    // The contract of the current company's order idPedido, when it has
    // one. IdPedido is left as it is.
    void CarregaDoPedido(int idPedido);

    // The items, read on first use.
    std::vector<std::unique_ptr<TItemLocacao>>& GetItens();
    TItemLocacao& GetItem(size_t index) { return *GetItens().at(index); }
    // Numbers the item after those already in the list and appends it.
    TItemLocacao& AdicionaItem(std::unique_ptr<TItemLocacao> item);
    // Reads the contract's item rows into the list, in the database's order.
    virtual void CarregaItens();
    // Every item (those marked Excluido too) takes the contract's days and
    // its asset's daily price for the period and billing kind; then
    // Totaliza.
    virtual void CalculaItens();
    // The contract's totals from the items not marked Excluido.
    void Totaliza();
    // New or loaded: the item rows deleted, the contract's row written (a
    // new contract takes the company's highest id plus one), the items not
    // marked Excluido numbered 1 to n and inserted; then the contract counts
    // as loaded. Deleting: the contract is only cancelled (Situacao 2). In
    // every case EVT_LOCACAO_ATUALIZADA is posted.
    bool Save() override;

private:
    std::unique_ptr<std::vector<std::unique_ptr<TItemLocacao>>> FItens;
};
