#pragma once
// A financial account of the current company (table TCtaConta, key IdConta
// and Empresa): a cash account (Tipo 0) or a bank account with its bank,
// branch, account number and holder, its balances and, when it accepts PIX,
// its PIX providers.

#include "domain/masterdata/UPessoa.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

#include "domain/finance/UBanco.h"
#include "domain/finance/UPixPSP.h"

class TContaFinanceira : public TTableRecord<TContaFinanceira> {
    DOV_ACTIVE_RECORD(TContaFinanceira, TTableRecord<TContaFinanceira>)
public:
    ~TContaFinanceira() override;

    int32_t Empresa = 0;
    int32_t IdConta = 0;
    uint8_t Tipo = 0;  // 0 a cash account; any other value a bank account
    std::string Descricao;
    bool Ativa = true;
    std::string Banco;  // the bank number
    std::string Agencia;
    std::string AgenciaDigito;
    std::string Conta;
    std::string ContaDigito;
    double SaldoInicial = 0;
    double SaldoAtual = 0;
    std::string Usuario;  // read back; an INSERT writes the acting user's name
    int32_t IdPlanoConta = 0;
    bool Fluxo = false;  // set when the account draws its id
    TPessoa Titular;     // the document held as digits, written laid out
    bool AceitaPix = false;

    // Written by state (DELETE by the key when deleting); a new account
    // draws the company's highest id plus one and sets Fluxo.
    static const TRecordSchema<TContaFinanceira>& Schema();

    // The current company, holding the account (its legal name and
    // document).
    void Initialize() override;
    // Every field, the holder and the bank when the source has loaded one;
    // for a PIX account, copies of its providers appended to the
    // destination's.
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing for 0 or for the id already held; otherwise the account is
    // being edited and takes the row of its company, or ERecordNotFound
    // "Conta Financeira <id> não encontrado !!!".
    void Load(int idConta) override;
    // Validates (EValidationError with every message), then writes; a new
    // id another writer took meanwhile is drawn once more. Inserting or
    // editing then writes the providers of a PIX account under its id, or
    // deletes those in the list of an account without PIX; deleting also
    // deletes the providers in the list.
    bool Save() override;
    // The columns; the providers emptied, then, for a PIX account, those of
    // the account (none configured leaves the list empty).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // A PIX account must be a bank account whose bank has a CNPJ.
    bool Validate() override;
    // Empty for a cash account; else "<Banco> - <Descricao> (AG: <Agencia>-
    // <AgenciaDigito> CC: <Conta>-<ContaDigito>)".
    std::string ToString() const override;

    // A new account loaded by id; none when there is no such row (other
    // errors pass). The caller owns it.
    static std::unique_ptr<TContaFinanceira> Localiza(int idConta);

    // The account's bank: made on first use and loaded by the account's
    // bank number when there is one; loaded again when the number changed.
    TBanco& GetBanco();

    // The PIX key of the first provider of a kind other than 0, else of the
    // first of kind 0, else empty.
    std::string GetChavePix() const;

    TPSPs& PSPs() { return *FPSPs; }
    const TPSPs& PSPs() const { return *FPSPs; }

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TBanco> FBanco;
    std::unique_ptr<TPSPs> FPSPs = std::make_unique<TPSPs>();
};
