#pragma once
// Cheques received from clients or used to pay (TRecCheque), their
// movements (TRecChequeMovimento) and movement kinds
// (TRecChequeMovimentoTipo), and the lists the financial operations use:
// a plain list with totals, the cheques received in a receipt and the
// cheques given away in a payment or as change.

#include "domain/finance/UTitularCheque.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

class TCliente;
class TMemDataSet;

namespace UCheque {

// Movement kinds with a history of their own.
enum TMovimentoTipo : uint8_t {
    mtDigitacao = 14,
    mtTransferenciaCaixa = 15,
    mtTransferenciaControle = 34,
    mtCancelamentoSangria = 35,
};
// The history a new movement of the kind starts with ("" for most kinds).
std::string HistoricoPadrao(uint8_t idMovimentoTipo);

}  // namespace UCheque

class TCheque : public TTableRecord<TCheque> {
    DOV_ACTIVE_RECORD(TCheque, TTableRecord<TCheque>)
public:
    int IdCheque = 0;
    std::string Numero;
    // "V" due now, "P" post-dated (SetVencimento).
    std::string Tipo;
    std::string Banco;
    std::string Agencia;
    std::string Conta;
    std::string Comp;
    std::string CMC7;
    TDateTime Emissao;
    TDateTime Vencimento;
    // Held as a float, not as fixed-point money.
    double Valor = 0;
    std::string Origem;
    uint8_t Situacao = 0;
    uint8_t Localizacao = 0;
    bool Terceiro = false;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    int IdRegistroForma = 0;
    // Written, not loaded.
    int IdQuitacao = 0;
    int IdConta = 0;
    int IdUltimoMovimento = 0;
    TTitularCheque TitularCheque;

    static const TRecordSchema<TCheque>& Schema();

    // A cheque loaded from the current row.
    static std::unique_ptr<TCheque> CreateDataSet(TMemDataSet& dataSet);
    // The cheque of that id; ERecordNotFound when there is none.
    static std::unique_ptr<TCheque> Localiza(int idCheque);

    // Emissao and Vencimento := now.
    void Initialize() override;
    // Every field, the CMC7 line through SetCMC7 and the due date through
    // SetVencimento; into another TCheque only.
    void AssignTo(TActiveRecord& dest) const override;
    // Inserting (a new IdCheque) or editing; a cheque typed in ("DIG") also
    // writes its entry movement when inserted.
    bool Save() override;
    // IdCheque := id; 0 loads nothing; no row raises ERecordNotFound
    // "Cheque não encontrado !!! (Id: <id>)". The state is left as it was.
    void Load(int idCheque) override;
    // "Cheque Nº "<n>" Banco "<b>" Ag "<a>" Conta "<c>" Valor <v>".
    std::string ToString() const override;

    // Vencimento := data; Tipo "P" when today's start is before it, else "V".
    void SetVencimento(TDateTime data);
    // The holder from a client: CPF/CNPJ, identity number, name, telephone
    // (or cell phone).
    void SetTitular(const TCliente& cliente);
    // CMC7 := the trimmed line; a non-empty line fills Comp, Banco, Agencia,
    // Conta and Numero from its three fields.
    void SetCMC7(const std::string& cmc7);
    // Deletes the cheque's movements and then the cheque.
    virtual void ExcluiComMovimentos();

protected:
    void AssignNewKey() override;
    void PrepareWrite() override;

private:
    void GeraMovimentoDigitacao();
};

// A movement kind: its description and the location a cheque reaches.
class TChqMovimentoTipo : public TTableRecord<TChqMovimentoTipo> {
    DOV_ACTIVE_RECORD(TChqMovimentoTipo, TTableRecord<TChqMovimentoTipo>)
public:
    uint8_t IdMovimentoTipo = 0;
    std::string Descricao;
    uint8_t Localizacao = 0;

    static const TRecordSchema<TChqMovimentoTipo>& Schema();
    // ERecordNotFound "Tipo de movimento <id> não encontrado.".
    void Load(int idMovimentoTipo) override;
};

// One change of place of a cheque; only ever inserted.
class TMovimentoCheque : public TActiveRecord {
    DOV_ACTIVE_RECORD(TMovimentoCheque, TActiveRecord)
public:
    static std::string GetTableName() { return "TRecChequeMovimento"; }

    int IdMovimento = 0;
    uint8_t IdMovimentoTipo = 0;
    TDateTime DataHora;
    TDateTime DataMovimento;
    int IdCheque = 0;
    int IdPeriodo = 0;
    int IdRegistro = 0;
    int IdRegistroForma = 0;
    int IdConta = 0;
    int IdLancamento = 0;
    int IdDeposito = 0;
    int IdQuitacao = 0;
    int IdRetorno = 0;
    std::string Historico;

    // A movement of the kind (its kind record loaded when not 0) for the
    // cheque, when one is given.
    static std::unique_ptr<TMovimentoCheque> Create(uint8_t idMovimentoTipo, const TCheque* cheque = nullptr);
    ~TMovimentoCheque() override;

    // DataHora and DataMovimento := now.
    void Initialize() override;
    // A new IdMovimento and an INSERT, every time.
    bool Save() override;
    // The fields of the row (IdCheque, IdConta, IdLancamento, DataHora,
    // DataMovimento, IdMovimentoTipo) when there is one.
    void Load(int idMovimento) override;

    void SetIdMovimentoTipo(uint8_t idMovimentoTipo);
    // nullptr for kind 0.
    TChqMovimentoTipo* Tipo() const { return FTipo.get(); }

private:
    std::unique_ptr<TChqMovimentoTipo> FTipo;
};

// A list of cheques with its totals.
class TCheques : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TCheques, TActiveCollection)
public:
    Currency Total;
    Currency TotalAVista;  // Tipo "V"
    Currency TotalAPrazo;  // every other

    // A list of the rows of the data set from its current row on.
    static std::unique_ptr<TCheques> Create(TMemDataSet& dataSet);
    // The cheques of a record (with the form of their movement), handed out
    // through an enumerator that owns the list.
    static IObjectEnumeratorPtr CarregaDoRegistro(int idRegistro);

    void Initialize() override;
    void Clear() override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void Assign(const TActiveCollection* source) override;

    void Adiciona(std::unique_ptr<TCheque> cheque);
    TCheque& GetCheque(int index) const;

protected:
    void Recalcula();
};

// The cheques received in one operation, written as payment forms, new
// cheque rows and movements.
class TChequesRecebidos : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TChequesRecebidos, TActiveCollection)
public:
    Currency Total;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    int IdCliente = 0;
    uint8_t IdMovimentoTipo = 0;
    std::string Historico;
    // Prefix of the forms' description.
    std::string DescricaoForma;
    // 0 dates the movements now.
    TDateTime DataMovimento;
    std::string Origem;

    void Initialize() override;
    void Clear() override;
    void Assign(const TActiveCollection* source) override;

    void Adiciona(std::unique_ptr<TCheque> cheque);
    TCheque& GetCheque(int index) const;
    // The cheques received by the record (movements from location -1).
    void Carrega(int idRegistro);
    // Per cheque: a form, a new cheque row and a movement.
    void GravaCheques();

private:
    void Recalcula();
};

// The cheques given away in one operation, by the location they had before.
class TChequesUtilizados {
public:
    TChequesUtilizados();
    ~TChequesUtilizados();
    TChequesUtilizados(const TChequesUtilizados&) = delete;
    TChequesUtilizados& operator=(const TChequesUtilizados&) = delete;

    std::unique_ptr<TCheques> ChequesLocalizacao0;
    std::unique_ptr<TCheques> ChequesLocalizacao1;
    std::unique_ptr<TCheques> ChequesLocalizacao2;
    uint8_t IdMovimentoTipo = 0;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    TDateTime DataMovimento;
    std::string Historico;
    std::string DescricaoForma;

    // The record's cheques by the location of their movement (others are
    // not kept); a missing cheque raises ERecordNotFound.
    void Carrega(int idRegistro);
    void Limpa();
    // The three totals, rounded to 2 decimals.
    Currency GetTotal() const;
    // Forms (negative) and movements: location 1 as account forms, 0 as
    // cheques, 2 as cheques used.
    void Grava();

private:
    void GravaLista(TCheques& lista, uint8_t tipoForma);
};
