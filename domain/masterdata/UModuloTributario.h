#pragma once
// The tax-table cache: a runtime module that, while it runs, keeps in
// memory the CFOP table, the CEST table with its MVA rates, the ICMS groups
// with their per-state rates and the interstate ICMS rates by origin state,
// so that item computations find them without a query each time. It keeps
// its copies current through the change events of those tables.
//
// Its lookups are class functions that work on the running module; callers
// hold no module. Nothing in this program starts one, so every lookup
// answers its not-running result (false, 0, an emptied result); the
// running path is there for a program that starts it.
//
// Threads: all threads share the running module. The MVA and interstate
// look-ups hold one lock, since they move the shared caches' positions; the
// CFOP look-up and the reloads of Handle hold none, so they are safe only
// while one thread at a time uses the CFOP cache and no look-up runs during
// a reload.

#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovEventBus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCEST;
class TCFOP;
struct TIcmsInterestadual;
struct TPesquisaCEST;

namespace UModuloTributario {

class TCacheTabela;

}  // namespace UModuloTributario

class TModuloTributario : public TModuloSistema, public IEventSubscriber {
public:
    TModuloTributario();
    ~TModuloTributario() override;
    TModuloTributario(const TModuloTributario&) = delete;
    TModuloTributario& operator=(const TModuloTributario&) = delete;

    // Becomes the running module, reads the four caches on the calling
    // thread's connection (CFOPs, CESTs, ICMS by state, interstate rates)
    // and subscribes to their change events.
    void Inicia() override;
    // Unsubscribes and frees the caches; the module stops being the running
    // one, so later look-ups answer as when nothing runs.
    void Finaliza() override;
    // A changed ICMS group, CEST table or CFOP reloads that cache.
    void Handle(TEvent& event) override;

    void CarregaCFOPs();
    void CarregaCESTs();
    void CarregaICMSPorEstado();
    void CarregaTabelaICMS();

    // The cached CFOP of the code into cfop (code, description, stock flag,
    // related code): true when found. Not found: false, with cfop's code
    // emptied and its other fields kept. Not running, or an empty code:
    // false and cfop untouched.
    static bool LocalizaCFOP(TCFOP& cfop, std::string_view codigo);
    // The first (primeiraMVA) or second MVA of the CEST for the NCM, trying
    // the NCM and then ever shorter beginnings of it down to two characters;
    // the CEST "0199900" applies to any NCM of two characters or more. No
    // match, not running or an empty CEST: 0.
    static double AliquotaMVAPorCEST(std::string_view cest, std::string_view ncm, bool primeiraMVA);
    // Reads TEstCEST (not the cache) for the rows of the NCM's prefixes of
    // 2, 4, 5, 6, 7 and 8 characters (and of the CEST when given; the CEST
    // "0199900" alone when that is the one given), of the segments given
    // (none: any segment but "28"); the row of the longest NCM and the
    // number of rows go into resultado, which is emptied first. Not
    // running, or an empty NCM: only emptied.
    static void PesquisaCEST(std::string_view ncm, std::string_view cest, const std::vector<std::string>& segmentos,
                             TPesquisaCEST& resultado);
    // The rates of the ICMS group between two states, into resultado:
    // cleared first (LimpaIcmsInterestadual: CBenef stays); then, unless
    // both states are empty, the two states; then, running and with both
    // states given, the purchase rates from the group's row of the origin
    // (else the origin's interstate rate to the destination), the sale,
    // reduction, ST and CBenef values from its row of the destination
    // (else the destination's internal rate as the sale rate) and the
    // internal rates of both states. A state or rate the tables lack stays
    // 0.
    static void AliquotasInterestaduais(int32_t idTributacao, std::string_view ufOrigem,
                                        std::string_view ufDestino, TIcmsInterestadual& resultado);
    // The CEST's first or second MVA; but the larger of the two when the
    // fiscal benefit is 1 or 2, condicao holds and the parameter
    // NaoAproveitaReducaoMVA is on. Running or not.
    static double EscolheAliquotaMVA(bool primeiraMVA, bool condicao, uint8_t beneficio, const TCEST& cest);

private:
    std::unique_ptr<UModuloTributario::TCacheTabela> FCFOPs;
    std::unique_ptr<UModuloTributario::TCacheTabela> FCESTs;
    std::unique_ptr<UModuloTributario::TCacheTabela> FICMSPorEstado;
    std::unique_ptr<UModuloTributario::TCacheTabela> FTabelaICMS;
    bool FInscrito = false;
};

// The running module, or none.
extern TModuloTributario* ModuloTributarioAtivo;
