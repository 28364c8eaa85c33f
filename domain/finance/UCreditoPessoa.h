#pragma once
// One movement of a client's credit balance with the shop (a row of
// TRecCreditoMovimento): change left as credit, credit used in a receipt,
// credit granted on a return, credit or debit in account. The balance is
// the sum of the client's movements.

#include "foundation/DovActiveRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

class TMemDataSet;

class TCreditoPessoa : public TActiveRecord {
    DOV_ACTIVE_RECORD(TCreditoPessoa, TActiveRecord)
public:
    static std::string GetTableName() { return "TRecCreditoMovimento"; }

    // Movement kinds written in this system.
    enum : uint8_t {
        ctRecebimento = 0,
        ctDevolucaoVenda = 1,
        ctRecebimentoPedido = 2,
        ctBaixaReceber = 3,
        ctCreditoEmConta = 6,
        ctDebitoEmConta = 7,
        ctCashback = 11,
    };

    int IdMovimento = 0;  // returned by the insert
    int IdCliente = 0;
    uint8_t IdTipo = 0;   // written, not loaded
    TDateTime Data;       // stored as the columns Data and Hora
    double Valor = 0;     // positive adds to the credit, negative uses it
    std::string Descricao;  // only the first 90 characters are written
    int IdRegistro = 0;
    int IdBaixa = 0;
    int IdPedido = 0;
    int IdCtaLancamento = 0;
    int IdRecibo = 0;
    int IdRetorno = 0;

    static std::unique_ptr<TCreditoPessoa> Create(uint8_t idTipo);

    void Initialize() override;
    // Validate, GravaMovimento, AtualizaCashback.
    bool Save() override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void Delete() override;

    // Updates the row of IdMovimento, or inserts one and takes its id.
    void GravaMovimento();
    // A cashback movement stamps the client's last cashback date.
    void AtualizaCashback();
};
