#pragma once
// Veredor's target receivable: the ERP receivable (document and
// instalments), with the source connection at hand. Receivable readers
// derive from it and fill it in LoadFromDataSet, either after the ERP's own
// column reading or in its place; the ERP record writes it. The receivables'
// clean-up lives here too.

#include "domain/finance/UContaReceber.h"
#include "domain/masterdata/UClienteRec.h"
#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSourceConnection;
class TSQLConnection;
class Variant;

namespace UContaReceberVorn {

class TContaReceber : public ::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceber, ::TContaReceber)
public:
    // A new reader of the class (which must be a TContaReceber), made by the
    // ERP receivable's construction and then finished by its CreateOrigem.
    static std::unique_ptr<TContaReceber> Cria(TActiveRecordClass classe, TSourceConnection* conexaoOrigem);

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned

    // The construction step a reader may replace: keeps the source
    // connection. An override calls this one first.
    virtual void CreateOrigem(TSourceConnection* conexaoOrigem);

    // The target's client of IdCliente; DovException "Cliente <id> não
    // encontrado!" when there is none. Looked up once per client id: a
    // reader that needs the client's name asks while it reads, and the
    // save asks again without a second look-up.
    const TClienteRec& ClienteDestino();
    // A receivable names a client of the target: one the target lacks
    // refuses the document before anything is written.
    bool Save() override;

private:
    std::optional<TClienteRec> FClienteDestino;
};

// A source's balance of an instalment (what is still owed), as a reader's
// column map reads it: nothing for NULL or a blank text, else the amount
// (UMapaLeitura::Decimal); a text that is no amount raises EConvertError,
// and the map refuses the row naming the column and the value.
std::optional<Currency> Saldo(const Variant& valor);
// Whether the source shows the debt paid: it gives a balance, and that
// balance is 0. An empty balance shows nothing paid.
bool QuitadaNaOrigem(const std::optional<Currency>& saldo);
// The instalment's settled and pending parts from the source's balance:
// the balance stays pending and the rest of the value is settled (nothing
// when the balance reaches the value). Without a balance nothing is
// settled: the whole value stays open.
void AplicaSaldo(TParcelaReceber& parcela, const std::optional<Currency>& saldo);

// What the receivables' "Limpar registros" runs, in order: the clients'
// debits of its instalments, the settlements, instalments and documents, both generators back to 0 (the
// next document and instalment start at 1 again), the acquirers and their
// brands.
const std::vector<std::string>& ComandosLimpaContasReceber();
void LimpaContasReceber(TSQLConnection& conexao);

}  // namespace UContaReceberVorn
