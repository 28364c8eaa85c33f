#pragma once
// The emitter of an NF-e (the XML group emit) and its address (enderEmit),
// as plain values named after their XML tags: what a supplier is
// registered from when a purchase invoice's emitter is not known yet.
// Only the fields that registration reads are here; the values are the
// document's own, untrimmed.

#include <cstdint>
#include <string>

// The emitter's address (enderEmit).
struct TEnderEmit {
    std::string xLgr;     // street
    std::string nro;      // number
    std::string xCpl;     // complement
    std::string xBairro;  // district
    int32_t cMun = 0;     // IBGE city code
    std::string xMun;     // city name
    std::string UF;
    int32_t CEP = 0;
    int32_t cPais = 0;    // country code
    std::string xPais;    // country name
    std::string fone;

    friend bool operator==(const TEnderEmit&, const TEnderEmit&) = default;
};

// The emitter (emit).
struct TEmit {
    std::string CNPJCPF;  // the CNPJ, or the CPF of a natural person
    std::string xNome;    // corporate name
    std::string xFant;    // trade name
    std::string IE;
    std::string IEST;     // IE as tax substitute in the destination state
    std::string IM;
    std::string CNAE;
    // The tax regime (CRT) as the ordinal of its code: 0 Simples Nacional
    // ("1"), 1 Simples Nacional over the revenue limit ("2"), 2 normal
    // regime ("3"), 3 MEI ("4").
    uint8_t CRT = 0;
    TEnderEmit EnderEmit;

    friend bool operator==(const TEmit&, const TEmit&) = default;
};
