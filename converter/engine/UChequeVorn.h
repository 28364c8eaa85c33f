#pragma once
// Veredor's target cheque: the ERP cheque with the source connection at
// hand. Cheque readers derive from it and fill it in LoadFromDataSet with
// their own mapping; the ERP record writes it. The cheques' clean-up lives
// here too.

#include "domain/finance/UCheque.h"
#include "domain/masterdata/UClienteRec.h"
#include "foundation/DovActiveRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSourceConnection;
class TSQLConnection;

namespace UChequeVorn {

class TCheque : public ::TCheque {
    DOV_ACTIVE_RECORD(TCheque, ::TCheque)
public:
    // A new reader of the class (which must be a TCheque), made by the ERP
    // cheque's construction and then finished by its CreateOrigem.
    static std::unique_ptr<TCheque> Cria(TActiveRecordClass classe, TSourceConnection* conexaoOrigem);

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned

    // The construction step a reader may replace: keeps the source
    // connection. An override calls this one first.
    virtual void CreateOrigem(TSourceConnection* conexaoOrigem);

    // The target's client of the holder's IdCliente; DovException "Cliente
    // <id> não encontrado!" when there is none. Looked up once per client
    // id, whether the reader or the save asks first.
    const TClienteRec& ClienteDestino();
    // A cheque names a client of the target: one the target lacks refuses
    // the cheque before anything is written.
    bool Save() override;

private:
    std::optional<TClienteRec> FClienteDestino;
};

// "DELETE FROM TRECCHEQUE".
const std::vector<std::string>& ComandosLimpaCheques();
void LimpaCheques(TSQLConnection& conexao);

}  // namespace UChequeVorn
