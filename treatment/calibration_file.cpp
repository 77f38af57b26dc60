// Placeholder until the first treatment routine lands.
