#pragma once
// The vocabulary of purchase invoices ("notas de entrada"): the status of an
// invoice, the fiscal-document models an incoming invoice may have and which
// of them are service acquisitions, the financial state and the direction,
// each with the text the invoice row stores; and INotaFiscalEntrada, what an
// invoice item sees of its invoice.
//
// The purchase-invoice import calls the mapping functions directly, so their
// answers for unknown texts (the first member of each list) are part of what
// they promise.

#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TCliente;
class TContribuinte;
class TFornecedor;
class TGrupoPisCofinsColecao;
class TNaturezaOperacaoEnt;

// ---------------------------------------------------------------------------
// Status (TNFNNota.Situacao holds the name in upper case)

enum TSituacaoNotaEntrada : uint8_t {
    snAberta = 0,      // open, being edited
    snConcluida = 1,   // stock, costs and statistics applied
    snCancelada = 2,
    snEstornada = 3,   // its effects were undone by a reversal invoice
    snEstorno = 4,     // the reversal invoice itself
    snAguardando = 5,
};

constexpr int SituacaoNotaEntradaCount = 6;

inline constexpr std::array<std::string_view, SituacaoNotaEntradaCount> NomesSituacaoNotaEntrada{
    "Aberta", "Concluida", "Cancelada", "Estornada", "Estorno", "Aguardando",
};

// The status whose name equals texto without regard to case; snAberta for
// any other text, the empty one included.
TSituacaoNotaEntrada StrToSituacaoNotaEntrada(std::string_view texto);
// The name in upper case, as the invoice row stores it ("CONCLUIDA"); "" for
// a number outside the list.
std::string SituacaoNotaEntradaToStr(int situacao);

// ---------------------------------------------------------------------------
// Model (TNFNNota.Modelo holds the code)

enum TModeloNotaEntrada : uint8_t {
    mne01 = 0,
    mne1B = 1,
    mne04 = 2,
    mne06 = 3,
    mne21 = 4,
    mne22 = 5,
    mne28 = 6,
    mne29 = 7,
    mne55 = 8,
    mne57 = 9,
    mneSemCodigo = 10,  // a member without a code: no text maps to it
    mne65 = 11,
};

constexpr int ModeloNotaEntradaCount = 12;

// The code of each model; the member without a code has "".
inline constexpr std::array<std::string_view, ModeloNotaEntradaCount> CodigosModeloNotaEntrada{
    "01", "1B", "04", "06", "21", "22", "28", "29", "55", "57", "", "65",
};

// True for the models of energy, communication, telecom, gas, water and
// transport documents ("06", "21", "22", "28", "29", "57"): such invoices
// carry service-acquisition data.
bool ModeloEhAquisicaoServico(int modelo);
// The model whose code equals codigo without regard to case; found says
// whether one did (the model is then mne01 when none did).
TModeloNotaEntrada StrToModeloNotaEntradaDef(std::string_view codigo, bool& found);
// The model of codigo; mne01 for an unknown or empty code.
TModeloNotaEntrada StrToModeloNotaEntrada(std::string_view codigo);
// The code of the model; "" for the member without a code and for a number
// outside the list.
std::string ModeloNotaEntradaToStr(int modelo);

// ---------------------------------------------------------------------------
// Financial state (TNFNNota.Financeiro)

enum TFinanceiroNota : uint8_t {
    fnSemFinanceiro = 0,  // no payable is expected
    fnPendente = 1,       // payables still to be entered
    fnInformado = 2,      // payables entered
};

constexpr int FinanceiroNotaCount = 3;

inline constexpr std::array<std::string_view, FinanceiroNotaCount> TextosFinanceiroNota{
    "SEM FINANCEIRO", "PENDENTE", "INFORMADO",
};

// The state whose text equals texto without regard to case; fnPendente for
// any other text, the empty one included.
TFinanceiroNota StrToFinanceiroNota(std::string_view texto);
// The text of the state into texto; a number outside the list leaves texto
// as it was.
void FinanceiroNotaToStr(int financeiro, std::string& texto);

// ---------------------------------------------------------------------------
// Direction (TNFNNota.EntradaSaida)

enum TEntradaSaidaNota : uint8_t {
    esnEntrada = 0,
    esnSaida = 1,
};

// "ENTRADA" for 0, "SAIDA" for 1, "" for any other number.
std::string EntradaSaidaNotaToStr(int entradaSaida);
// esnSaida for "SAIDA" (without regard to case), else esnEntrada.
TEntradaSaidaNota StrToEntradaSaidaNota(std::string_view texto);

// ---------------------------------------------------------------------------
// What an item sees of its invoice

// Implemented by the purchase-invoice records. Not counted: handing the
// interface out neither keeps the invoice alive nor frees it (it cannot be
// deleted through); the invoice owns itself and its items hold the
// interface only while they belong to it. The objects it hands out by
// reference are owned by the invoice.
class INotaFiscalEntrada {
public:
    // {F9F01BB4-FCAC-4D3F-8172-CE8077924A84}
    virtual int32_t GetIdNota() = 0;
    // The invoice number (the column Nota).
    virtual int32_t GetNumero() = 0;
    virtual TSituacaoNotaEntrada GetSituacao() = 0;
    virtual uint8_t GetOrigem() = 0;
    // A TEntradaSaidaNota.
    virtual uint8_t GetEntradaSaida() = 0;
    virtual TDateTime GetDataChegada() = 0;
    // The invoice's inbound operation, loaded for its current IdOperacao.
    virtual TNaturezaOperacaoEnt& GetNaturezaOperacao() = 0;
    // The company's PIS/COFINS groups, made on first use.
    virtual TGrupoPisCofinsColecao& GetGruposPisCofins() = 0;
    virtual int32_t GetIdFornecedor() = 0;
    virtual int32_t GetIdDestinatario() = 0;
    virtual TFornecedor& GetFornecedor() = 0;
    // The receiving client.
    virtual TCliente& GetDestinatario() = 0;
    virtual int32_t GetIdAlmoxarifado() = 0;
    // True when the invoice is concluded, reversed or a reversal, its
    // operation moves (book) stock and the goods are in hand.
    virtual bool MovimentaEstoque() = 0;
    virtual bool MovimentaEstoqueContabil() = 0;
    virtual bool GetIPIIncluso() = 0;
    // The freight is part of the own-ICMS base.
    virtual bool GetFreteInclusoICMS() = 0;
    virtual bool GetSeguroIncluso() = 0;
    // State (UF) of the receiving company.
    virtual std::string GetUFEmpresa() = 0;
    // State (UF) of the supplier's address.
    virtual std::string GetUFFornecedor() = 0;
    // The company's granted-ICMS-credit flag.
    virtual bool GetCreditoOutorgado() = 0;
    // The receiving company's taxpayer profile.
    virtual TContribuinte& GetContribuinte() = 0;
    virtual bool Interestadual() = 0;
    // The NF-e purpose ordinal.
    virtual uint8_t GetFinalidade() = 0;
    // Recomputes the items' taxes and the totals (unless the invoice holds
    // its figures as they were stored, or an update is suspended).
    virtual void AtualizaTotais() = 0;

protected:
    ~INotaFiscalEntrada() = default;
};
